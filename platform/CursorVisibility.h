// The pointer's visibility over the whole screen: the region overlay hides it and draws its own crosshair.
#pragma once

namespace vantle::platform {

class CursorVisibility {
public:
    virtual ~CursorVisibility() = default;
    // Each hide is balanced by one show; the server shows the pointer again when our connection closes.
    virtual void hide() = 0;
    virtual void show() = 0;
};

}
