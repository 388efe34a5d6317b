// The keymap reply is a bit vector of 256 X keycodes, eight to a byte, lowest keycode in the lowest bit.
#include "platform/X11KeyState.h"

#include "platform/VirtualKeyCodes.h"

#include <QGuiApplication>
#include <cstdlib>

namespace vantle::platform {

namespace {

xcb_connection_t *qtConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}

X11KeyState::X11KeyState()
    : X11KeyState(qtConnection())
{
}

X11KeyState::X11KeyState(xcb_connection_t *connection)
    : connection(connection)
{
}

bool X11KeyState::isKeyDown(quint32 virtualKey) const
{
    const std::optional<quint32> keycode = VirtualKeyCodes::toX11Keycode(virtualKey);
    if (!keycode || *keycode > 255 || !connection || xcb_connection_has_error(connection))
        return false;
    xcb_query_keymap_reply_t *reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return false;
    const bool down = (reply->keys[*keycode / 8] >> (*keycode % 8)) & 1;
    free(reply);
    return down;
}

}
