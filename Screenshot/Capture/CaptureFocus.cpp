// The other program is known by the window the desktop made active and its process; our windows by our
// process in the window manager's stacking list, so they are restacked front to back as the user left them.
#include "CaptureFocus.h"

#include "Diagnostics.h"

#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/WindowList.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using vantle::platform::ListedWindow;

namespace {

constexpr int smallestRealSide = 100;

bool onCurrentDesktop(const ListedWindow &window, std::optional<quint32> current)
{
    return !window.desktop || !current || *window.desktop == *current || *window.desktop == ListedWindow::stickyDesktop;
}

}

CaptureFocus::CaptureFocus(Services focusServices, QObject *parent)
    : QObject(parent)
    , services(focusServices)
    , keyWindow([] { return kindOf(QApplication::activeWindow()); })
{
}

CaptureFocus::~CaptureFocus() = default;

double CaptureFocus::seconds() const
{
    return std::chrono::duration<double>(services.clock.now()).count();
}

void CaptureFocus::start()
{
    if (const auto other = services.windows.activeOtherWindow())
        remember(*other);
    subscriptions.push_back(
        services.windows.onOtherActivated([this](const vantle::platform::WindowSystem::OtherWindow &other) {
            remember(other);
        }));
    subscriptions.push_back(services.windows.onResignActive([this] { resignedActive(); }));
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                becameActive();
        });
        connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            if (window)
                windowBecameKey(keyWindow());
        });
    }
}

void CaptureFocus::becameActive()
{
    becameActiveAt = seconds();
}

void CaptureFocus::resignedActive()
{
    titledWindowBecameKey = false;
}

void CaptureFocus::windowBecameKey(KeyWindow kind)
{
    if (kind == KeyWindow::Panel)
        panelBecameKeyAt = seconds();
    else if (kind == KeyWindow::Titled)
        titledWindowBecameKey = true;
}

bool CaptureFocus::ownFocusIsReal() const
{
    return ownFocusIsReal(keyWindow(), titledWindowBecameKey, panelBecameKeyAt, becameActiveAt);
}

bool CaptureFocus::ownFocusIsReal(KeyWindow key, bool titledBecameKey, double panelAt, double activeAt)
{
    switch (key) {
    case KeyWindow::Titled:
        return true;
    case KeyWindow::Panel:
        return titledBecameKey && panelAt - activeAt > 0.5;
    case KeyWindow::None:
    case KeyWindow::Untitled:
        return false;
    }
    return false;
}

CaptureFocus::KeyWindow CaptureFocus::kindOf(const QWidget *window)
{
    if (!window)
        return KeyWindow::None;
    // A window-modal dialog speaks for the window it sits on.
    if (window->windowModality() == Qt::WindowModal && window->parentWidget())
        window = window->parentWidget()->window();
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::Tool)
        return KeyWindow::Panel;
    const bool decorated = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    return (type == Qt::Window || type == Qt::Dialog) && decorated ? KeyWindow::Titled : KeyWindow::Untitled;
}

bool CaptureFocus::isRealWindow(const ListedWindow &window)
{
    const bool layerZero = window.types.isEmpty() || window.types.front() == QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL")
        || window.types.front() == QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG");
    const auto rect = window.bounds ? window.bounds : window.frame;
    return layerZero && !window.overrideRedirect && rect && rect->width() >= smallestRealSide
        && rect->height() >= smallestRealSide;
}

void CaptureFocus::remember(const vantle::platform::WindowSystem::OtherWindow &other)
{
    remembered = Snapshot{other.processId.value_or(0), other.window, other.windowClass, {}};
}

std::optional<CaptureFocus::Snapshot> CaptureFocus::takeSnapshot()
{
    // The window manager's word comes first: the toolkit counts us active for a moment after the focus went to
    // another program, and a shortcut pressed right after switching falls into that moment.
    if (const auto other = services.windows.activeOtherWindow())
        remember(*other);
    else if (services.windows.isActive() && ownFocusIsReal())
        return std::nullopt;
    if (!remembered)
        return std::nullopt;
    Snapshot snapshot = *remembered;
    for (const ListedWindow &window : services.list.stackedClients()) {
        if (window.processId == services.ownProcessId && isRealWindow(window))
            snapshot.windows.push_back(window.number);
    }
    return snapshot;
}

void CaptureFocus::handBack(const Snapshot &snapshot)
{
    // Another program in front now: the user has moved on. The window manager is asked rather than the toolkit,
    // which counts us inactive the moment our overlay lets go of the focus, before the window manager gives it to
    // our last window.
    if (services.windows.activeOtherWindow())
        return;
    const auto clients = services.list.stackedClients();
    const auto current = services.list.currentDesktop();
    const auto belongs = [&snapshot](const ListedWindow &window) {
        return snapshot.processId != 0 ? window.processId == snapshot.processId : window.number == snapshot.window;
    };
    std::vector<ListedWindow> all;
    std::copy_if(clients.begin(), clients.end(), std::back_inserter(all),
                 [&](const ListedWindow &window) { return belongs(window) && isRealWindow(window); });
    const bool windowListed = std::any_of(clients.begin(), clients.end(),
                                          [&](const ListedWindow &window) { return window.number == snapshot.window; });
    // The program has gone.
    if (all.empty() && !windowListed)
        return;
    const auto onScreen = std::find_if(all.begin(), all.end(),
                                       [&](const ListedWindow &window) { return onCurrentDesktop(window, current); });
    const QString name = snapshot.name.isEmpty() ? QStringLiteral("?") : snapshot.name;
    if (onScreen == all.end() && !all.empty()) {
        logDiagnostic(QStringLiteral("[capture] hand back: ") + name + QStringLiteral(" lives on another Space, keeping focus"));
        return;
    }
    logDiagnostic(QStringLiteral("[capture] hand back: focus back to ") + name);
    services.windows.activateOther(snapshot.window);
    std::vector<quint32> visible;
    for (const quint32 ours : snapshot.windows) {
        const bool stillShown = std::any_of(clients.begin(), clients.end(), [&](const ListedWindow &window) {
            return window.number == ours && window.processId == services.ownProcessId;
        });
        if (stillShown)
            visible.push_back(ours);
    }
    if (onScreen != all.end()) {
        // Last first: each lands directly below the target, so the first ends up nearest to it.
        for (auto ours = visible.rbegin(); ours != visible.rend(); ++ours)
            services.windows.restackBelow(*ours, onScreen->number);
        return;
    }
    for (const quint32 ours : visible)
        services.windows.restackBelow(ours, std::nullopt);
}

bool CaptureFocus::readyNoticeDue(bool hasAccess, vantle::platform::SettingsStore &defaults)
{
    const QString seenUnavailable = QString::fromLatin1(seenUnavailableKey);
    const QString shown = QString::fromLatin1(readyNoticeShownKey);
    if (!hasAccess) {
        defaults.setBoolean(seenUnavailable, true);
        return false;
    }
    if (!defaults.value(seenUnavailable).toBool() || defaults.value(shown).toBool())
        return false;
    defaults.setBoolean(shown, true);
    defaults.setBoolean(seenUnavailable, false);
    return true;
}
