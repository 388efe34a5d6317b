// The taskbar state travels two ways: written into a window's _NET_WM_STATE before it maps (Qt merges its own
// states into what it finds there), and sent to the window manager as a _NET_WM_STATE request once it shows.
#include "platform/X11WindowSystem.h"

#include "platform/X11ActiveWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>
#include <cstring>
#include <xcb/xcb.h>

namespace vantle::platform {

namespace {

constexpr quint32 netWmStateRemove = 0;
constexpr quint32 netWmStateAdd = 1;
constexpr quint32 sourceApplication = 1;

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *xcb)
{
    return xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
}

xcb_atom_t atom(xcb_connection_t *xcb, const char *name)
{
    const auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The 32-bit words of a property, empty when it is missing or of another type.
std::vector<quint32> propertyWords(xcb_connection_t *xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const auto cookie = xcb_get_property(xcb, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(xcb, cookie, nullptr);
    std::vector<quint32> words;
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        words.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return words;
}

}

X11WindowSystem::X11WindowSystem(QObject *parent)
    : QObject(parent)
    , activeWindow(std::make_unique<X11ActiveWindow>())
{
    wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &X11WindowSystem::applicationStateChanged);
}

X11WindowSystem::~X11WindowSystem()
{
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

std::optional<WindowSystem::OtherWindow> X11WindowSystem::activeOtherWindow()
{
    return activeWindow->activeOtherWindow();
}

std::unique_ptr<WindowSystem::Subscription>
X11WindowSystem::onOtherActivated(std::function<void(const OtherWindow &)> handler)
{
    return activeWindow->onOtherActivated(std::move(handler));
}

void X11WindowSystem::activateOther(quint32 window)
{
    activeWindow->activateOther(window);
}

void X11WindowSystem::restackBelow(quint32 ours, std::optional<quint32> sibling)
{
    activeWindow->restackBelow(ours, sibling);
}

ActivationPolicy X11WindowSystem::activationPolicy() const
{
    return policy;
}

void X11WindowSystem::setActivationPolicy(ActivationPolicy newPolicy)
{
    policy = newPolicy;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (isTaskbarWindow(window) && window->handle() && window->isVisible())
            requestStateChange(window);
    }
}

bool X11WindowSystem::isActive() const
{
    // Qt follows the focus the window manager hands out, and bridges the moment between one of our windows
    // closing and the next one taking the focus, when _NET_ACTIVE_WINDOW names no window at all. The resign
    // notification comes from the same state, so the two always agree.
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void X11WindowSystem::activate()
{
    QWindow *target = QGuiApplication::focusWindow();
    if (!target) {
        const auto windows = QGuiApplication::topLevelWindows();
        const auto found = std::find_if(windows.begin(), windows.end(), [](QWindow *window) {
            return isTaskbarWindow(window) && window->isVisible();
        });
        target = found == windows.end() ? nullptr : *found;
    }
    if (target)
        target->requestActivate();
}

std::unique_ptr<WindowSystem::Subscription> X11WindowSystem::onResignActive(std::function<void()> handler)
{
    return resignHandlers.add(std::move(handler));
}

bool X11WindowSystem::hasCompositor() const
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
    const auto cookie = xcb_get_selection_owner(xcb, atom(xcb, name.constData()));
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(xcb, cookie, nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

bool X11WindowSystem::isTaskbarWindow(const QWindow *window)
{
    switch (window->type()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool X11WindowSystem::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes after the native window exists and before Qt maps it.
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        auto *window = static_cast<QWindow *>(watched);
        if (window->handle() && !window->parent() && isTaskbarWindow(window))
            writeStateBeforeMapping(window);
    }
    return QObject::eventFilter(watched, event);
}

void X11WindowSystem::applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    const bool resigned = wasActive && !active;
    wasActive = active;
    if (!resigned)
        return;
    resignHandlers.runAll();
}

void X11WindowSystem::writeStateBeforeMapping(QWindow *window) const
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return;
    const xcb_atom_t state = atom(xcb, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(xcb, "_NET_WM_STATE_SKIP_TASKBAR");
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::vector<quint32> atoms = propertyWords(xcb, id, state, XCB_ATOM_ATOM);
    std::erase(atoms, skipTaskbar);
    if (policy == ActivationPolicy::Accessory)
        atoms.push_back(skipTaskbar);
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(xcb);
}

void X11WindowSystem::requestStateChange(QWindow *window) const
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(xcb, "_NET_WM_STATE");
    message.data.data32[0] = policy == ActivationPolicy::Accessory ? netWmStateAdd : netWmStateRemove;
    message.data.data32[1] = atom(xcb, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[3] = sourceApplication;
    xcb_send_event(xcb, 0, rootWindow(xcb),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

void X11WindowSystem::moveToCurrentDesktop(QWindow *window)
{
    xcb_connection_t *xcb = connection();
    if (!xcb || !window)
        return;
    const xcb_window_t root = rootWindow(xcb);
    const auto current = propertyWords(xcb, root, atom(xcb, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    if (current.empty())
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(xcb, "_NET_WM_DESKTOP");
    message.data.data32[0] = current.front();
    message.data.data32[1] = sourceApplication;
    xcb_send_event(xcb, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

QMargins X11WindowSystem::frameExtents(QWindow *window)
{
    xcb_connection_t *xcb = connection();
    if (!xcb || !window)
        return {};
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = atom(xcb, "_NET_FRAME_EXTENTS");
    std::vector<quint32> words = propertyWords(xcb, id, property, XCB_ATOM_CARDINAL);
    if (words.size() < 4) {
        // Before the first map the window manager sets the property only when asked; it answers at once, so a
        // short wait for the property suffices, and a manager that does not answer costs at most the wait.
        requestFrameExtents(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (words.size() < 4 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            words = propertyWords(xcb, id, property, XCB_ATOM_CARDINAL);
        }
    }
    if (words.size() < 4)
        return {};
    // Left, right, top, bottom in device pixels.
    const qreal ratio = window->devicePixelRatio();
    const auto points = [ratio](quint32 pixels) { return qRound(pixels / ratio); };
    return QMargins(points(words[0]), points(words[2]), points(words[1]), points(words[3]));
}

void X11WindowSystem::requestFrameExtents(QWindow *window) const
{
    xcb_connection_t *xcb = connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(xcb, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(xcb, 0, rootWindow(xcb),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

}
