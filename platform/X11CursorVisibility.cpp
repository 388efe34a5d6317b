// XFixes answers HideCursor only from a client that has told it which version it speaks, so the version is
// asked once before the first hide.
#include "platform/X11CursorVisibility.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xfixes.h>

namespace vantle::platform {

namespace {

// Hides and shows the pointer by sending XFixes requests for the root window, over Qt's X
// connection or one handed in. Both calls go through ready(), which turns them into no-ops without
// a root window, on a broken connection or when XFixes is older than version 4.
xcb_connection_t *qtConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}

X11CursorVisibility::X11CursorVisibility()
    : X11CursorVisibility(qtConnection())
{
}

X11CursorVisibility::X11CursorVisibility(xcb_connection_t *connection)
    : connection(connection)
{
    // Without a usable connection root stays 0, which ready() takes as the sign to do nothing.
    if (connection && !xcb_connection_has_error(connection))
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool X11CursorVisibility::ready()
{
    if (!root || xcb_connection_has_error(connection))
        return false;
    if (!versionAsked) {
        // Set before the answer is known, so a failed query is not repeated and available stays
        // false.
        versionAsked = true;
        const auto cookie = xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION);
        xcb_xfixes_query_version_reply_t *reply = xcb_xfixes_query_version_reply(connection, cookie, nullptr);
        available = reply && reply->major_version >= 4;
        free(reply);
    }
    return available;
}

void X11CursorVisibility::hide()
{
    if (!ready())
        return;
    xcb_xfixes_hide_cursor(connection, root);
    // xcb only queues the request; unflushed, it could sit in the buffer while the pointer stays
    // visible.
    xcb_flush(connection);
}

void X11CursorVisibility::show()
{
    if (!ready())
        return;
    xcb_xfixes_show_cursor(connection, root);
    xcb_flush(connection);
}

}
