// The pointer hidden with XFixes on the root window: global, as a user expects while selecting, and undone by
// the X server itself should the program die with the pointer hidden.
#pragma once

#include "platform/CursorVisibility.h"

#include <xcb/xcb.h>

namespace vantle::platform {

class X11CursorVisibility final : public CursorVisibility {
public:
    // Uses Qt's own X connection (does nothing without one).
    X11CursorVisibility();
    explicit X11CursorVisibility(xcb_connection_t *connection);

    void hide() override;
    void show() override;

private:
    bool ready();

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    bool versionAsked = false;
    bool available = false;
};

}
