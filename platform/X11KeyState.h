// The key state of the X server's keyboard, read with one QueryKeymap round trip per question.
#pragma once

#include "platform/KeyState.h"

#include <xcb/xcb.h>

namespace vantle::platform {

class X11KeyState final : public KeyState {
public:
    // Qt's own connection.
    X11KeyState();
    // A connection of the caller's, which must outlive this object.
    explicit X11KeyState(xcb_connection_t *connection);

    bool isKeyDown(quint32 virtualKey) const override;

private:
    xcb_connection_t *connection = nullptr;
};

}
