// The taskbar policy and activation steps shared by every window, alert and panel of the application. A pending
// return to the tray is one resign-active subscription, so any bring-to-front can drop it.
#include "WindowPresentation.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QWindow>
#include <algorithm>

using vantle::platform::ActivationPolicy;

const QString &WindowPresentation::editorWindowTitle()
{
    static const QString title = QStringLiteral("Vantle Screenshot");
    return title;
}

QString WindowPresentation::defaultAppIconPath()
{
    return QStringLiteral(":/software.vantleworks.screenshot/AppIcon.png");
}

WindowPresentation::WindowPresentation(vantle::platform::WindowSystem &windowSystem,
                                       vantle::platform::Clock &clock, QString appIconPath)
    : windowSystem(windowSystem)
    , clock(clock)
    , appIconPath(std::move(appIconPath))
{
}

WindowPresentation::~WindowPresentation() = default;

void WindowPresentation::bringToFront(std::function<void()> action)
{
    cancelPendingMenuBarReturn();
    if (windowSystem.activationPolicy() != ActivationPolicy::Regular) {
        // Asked whether we are active only once the policy was already regular: a window that just entered the
        // taskbar needs the window manager's round trip before it can take focus.
        windowSystem.setActivationPolicy(ActivationPolicy::Regular);
        scheduleActivation(std::move(action));
        return;
    }
    if (windowSystem.isActive()) {
        windowSystem.activate();
        action();
        return;
    }
    scheduleActivation(std::move(action));
}

void WindowPresentation::scheduleActivation(std::function<void()> action)
{
    // Each call keeps its own timer: two calls within the delay run both actions, in call order.
    const auto id = nextActivationId++;
    delayedActivations[id] = clock.singleShot(activationDelay, [this, id, action = std::move(action)] {
        const auto finished = std::move(delayedActivations[id]);
        delayedActivations.erase(id);
        windowSystem.activate();
        action();
    });
}

void WindowPresentation::returnToMenuBarOnly()
{
    if (hasVisibleEditorWindow()) {
        cancelPendingMenuBarReturn();
        return;
    }
    if (windowSystem.isActive()) {
        if (!menuBarOnlyObserver)
            returnWhenResigned();
        return;
    }
    cancelPendingMenuBarReturn();
    windowSystem.setActivationPolicy(ActivationPolicy::Accessory);
}

void WindowPresentation::returnWhenResigned()
{
    menuBarOnlyObserver = windowSystem.onResignActive([this] {
        cancelPendingMenuBarReturn();
        if (!hasVisibleEditorWindow())
            windowSystem.setActivationPolicy(ActivationPolicy::Accessory);
    });
}

void WindowPresentation::applyAppIcon()
{
    // The icon is made once and set again each time: every new icon left its pixmaps behind in Qt's caches, a
    // quarter of a megabyte each time an editor came on screen.
    if (appIcon.isNull()) {
        QImageReader reader(appIconPath);
        const QImage image = reader.read();
        if (image.isNull())
            return;
        appIcon = QIcon(QPixmap::fromImage(image));
    }
    // Setting it converts it for every window of ours, some milliseconds on the way to a capture's first frame.
    if (QGuiApplication::windowIcon().cacheKey() == appIcon.cacheKey())
        return;
    QGuiApplication::setWindowIcon(appIcon);
}

bool WindowPresentation::hasVisibleEditorWindow() const
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow *window) {
        return window->isVisible() && !(window->windowStates() & Qt::WindowMinimized)
            && window->title() == editorWindowTitle();
    });
}

void WindowPresentation::cancelPendingMenuBarReturn()
{
    menuBarOnlyObserver.reset();
}

bool WindowPresentation::hasPendingMenuBarReturn() const
{
    return menuBarOnlyObserver != nullptr;
}

int WindowPresentation::pendingActionCount() const
{
    return static_cast<int>(delayedActivations.size());
}
