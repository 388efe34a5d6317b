// Properties of other clients are read with bounded lengths; a window that vanished mid-read reads as nothing.
// Our own windows are told apart by process id, and by being a window Qt made when the id is missing.
#include "platform/X11ActiveWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <array>
#include <cstring>

namespace vantle::platform {

namespace {

xcb_atom_t internAtom(xcb_connection_t *xcb, const char *name)
{
    const auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The property's bytes, at most `longs` 32-bit units of it; empty when absent or of another type.
QByteArray property(xcb_connection_t *xcb, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t longs)
{
    const auto cookie = xcb_get_property(xcb, 0, window, name, type, 0, longs);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(xcb, cookie, nullptr);
    QByteArray bytes;
    if (reply && reply->type == type) {
        const int length = xcb_get_property_value_length(reply);
        bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), length);
    }
    free(reply);
    return bytes;
}

std::optional<quint32> firstWord(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    quint32 word = 0;
    memcpy(&word, bytes.constData(), 4);
    return word;
}

bool isOurWindow(xcb_window_t window)
{
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QWindow *ours) { return ours->handle() && ours->winId() == window; });
}

}

X11ActiveWindow::X11ActiveWindow()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb = x11 ? x11->connection() : nullptr;
    if (!xcb)
        return;
    root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    netActiveWindow = internAtom(xcb, "_NET_ACTIVE_WINDOW");
    netRestackWindow = internAtom(xcb, "_NET_RESTACK_WINDOW");
    netWmPid = internAtom(xcb, "_NET_WM_PID");
    // Qt listens to the root already; its event mask is kept and property changes added.
    const auto cookie = xcb_get_window_attributes(xcb, root);
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(xcb, cookie, nullptr);
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    free(attributes);
    xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(xcb);
    lastActivated = activeOtherWindow();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11ActiveWindow::~X11ActiveWindow()
{
    if (xcb && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<WindowSystem::OtherWindow> X11ActiveWindow::describe(xcb_window_t window)
{
    if (!xcb || window == XCB_WINDOW_NONE || isOurWindow(window))
        return std::nullopt;
    WindowSystem::OtherWindow other;
    other.window = window;
    if (const auto pid = firstWord(property(xcb, window, netWmPid, XCB_ATOM_CARDINAL, 1)))
        other.processId = qint64(*pid);
    if (other.processId == QCoreApplication::applicationPid())
        return std::nullopt;
    // WM_CLASS is "instance\0class\0"; bad bytes become replacement characters.
    const QByteArray wmClass = property(xcb, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    const QList<QByteArray> parts = wmClass.split('\0');
    if (parts.size() >= 2)
        other.windowClass = QString::fromUtf8(parts[1]);
    return other;
}

std::optional<WindowSystem::OtherWindow> X11ActiveWindow::activeOtherWindow()
{
    if (!xcb)
        return std::nullopt;
    const auto active = firstWord(property(xcb, root, netActiveWindow, XCB_ATOM_WINDOW, 1));
    return active ? describe(*active) : std::nullopt;
}

std::unique_ptr<WindowSystem::Subscription>
X11ActiveWindow::onOtherActivated(std::function<void(const WindowSystem::OtherWindow &)> handler)
{
    return handlers.add([this, handler = std::move(handler)] {
        if (lastActivated)
            handler(*lastActivated);
    });
}

bool X11ActiveWindow::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (change->window != root || change->atom != netActiveWindow)
        return false;
    const auto active = firstWord(property(xcb, root, netActiveWindow, XCB_ATOM_WINDOW, 1)).value_or(0);
    if (active == lastSeen)
        return false;
    lastSeen = active;
    if (auto other = describe(active)) {
        lastActivated = std::move(other);
        handlers.runAll();
    }
    return false;
}

void X11ActiveWindow::sendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5> &data)
{
    if (!xcb || type == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(xcb, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

void X11ActiveWindow::activateOther(quint32 window)
{
    // Source 2: a pager asks, which the manager honours without focus-stealing checks.
    sendToRoot(window, netActiveWindow, {2, XCB_CURRENT_TIME, 0, 0, 0});
}

void X11ActiveWindow::restackBelow(quint32 ours, std::optional<quint32> sibling)
{
    constexpr quint32 below = XCB_STACK_MODE_BELOW;
    sendToRoot(ours, netRestackWindow, {2, sibling.value_or(XCB_WINDOW_NONE), below, 0, 0});
}

}
