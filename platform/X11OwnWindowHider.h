// Takes our windows off the screen by giving their top-level X window (the window manager's frame, or the
// window itself when unmanaged) an empty bounding shape, and waits for the uncovered area to be repainted
// through XDamage on the root. The windows stay mapped where they are, so their geometry, state, stacking and
// focus need no repair and Qt sees no unmap to take for a close.
#pragma once

#include "platform/OwnWindowHider.h"

#include <QRegion>
#include <chrono>
#include <memory>
#include <vector>

namespace vantle::platform {

class X11OwnWindowHider final : public OwnWindowHider {
public:
    // How long the uncovered area must stay quiet once repainted, and the most a hide waits in all.
    explicit X11OwnWindowHider(std::chrono::milliseconds quiet = std::chrono::milliseconds(20),
                               std::chrono::milliseconds limit = std::chrono::milliseconds(150));
    ~X11OwnWindowHider() override;

    int hide(const QRect &nativeArea) override;
    void restore() override;

    struct Connection;
    struct Hidden;

private:
    void waitForRepaint(const QRegion &uncovered);

    std::chrono::milliseconds quiet;
    std::chrono::milliseconds limit;
    std::unique_ptr<Connection> connection;
    std::vector<Hidden> hidden;
};

}
