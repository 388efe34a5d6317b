// The X server lets every client of the display read the screen.
#pragma once

#include "platform/ScreenPermission.h"

namespace vantle::platform {

class X11ScreenPermission final : public ScreenPermission {
public:
    bool hasAccess() const override { return true; }
};

}
