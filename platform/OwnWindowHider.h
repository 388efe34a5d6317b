// Keeps this application's own windows out of a grab. X11 cannot leave windows out of a screen image, so they
// leave the screen for the grab and come back right after it, as they were.
#pragma once

#include <QRect>

namespace vantle::platform {

class OwnWindowHider {
public:
    virtual ~OwnWindowHider() = default;
    // Takes our windows that meet the area (native pixels) off the screen, all but the tray icon, and returns
    // once what they covered has been repainted or a short time limit passed; returns how many it took.
    // Nothing to take costs nothing. Main thread.
    virtual int hide(const QRect &nativeArea) = 0;
    // Brings back every window hide() took, with its geometry, state, stacking and focus; nothing when none.
    virtual void restore() = 0;
};

}
