// A plain X client of the tests' own that puts up windows as another program would (a name, a class, a
// process id, a window type) and tells whether some client holds the keyboard grabbed.
#pragma once

#include "X11Probe.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <xcb/xcb.h>

class X11Client {
public:
    explicit X11Client(const std::string &display)
        : connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            throw std::runtime_error("cannot connect to the display");
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~X11Client() { xcb_disconnect(connection); }
    X11Client(const X11Client &) = delete;
    X11Client &operator=(const X11Client &) = delete;

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    // A window named "name" of class "Zenity" and process id 31337, of the given _NET_WM_WINDOW_TYPE.
    xcb_window_t window(const std::string &name, ScreenRect rect, const char *type, bool overrideRedirect,
                        bool mapped = true)
    {
        const xcb_window_t id = xcb_generate_id(connection);
        const uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, static_cast<int16_t>(rect.x),
                          static_cast<int16_t>(rect.y), static_cast<uint16_t>(rect.width),
                          static_cast<uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(name.size()), name.data());
        const char wmClass[] = "zenity\0Zenity";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        const uint32_t pid = 31337;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        const xcb_atom_t typeAtom = atom(type);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &typeAtom);
        if (mapped)
            xcb_map_window(connection, id);
        xcb_flush(connection);
        return id;
    }

    void unmap(xcb_window_t window)
    {
        xcb_unmap_window(connection, window);
        xcb_flush(connection);
    }

    // True while another client holds the keyboard: our own grab is refused.
    bool keyboardGrabbedElsewhere()
    {
        auto *reply = xcb_grab_keyboard_reply(
            connection,
            xcb_grab_keyboard(connection, 0, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool elsewhere = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        free(reply);
        return elsewhere;
    }

    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
};
