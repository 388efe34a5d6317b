// The test double of the pointer's visibility: counts hides and shows, so a test can see them balanced.
#pragma once

#include "platform/CursorVisibility.h"

namespace vantle::platform {

class CountingCursorVisibility final : public CursorVisibility {
public:
    void hide() override { ++hides; }
    void show() override { ++shows; }

    int hideCount() const { return hides; }
    int showCount() const { return shows; }
    // Hidden while more hides than shows have been asked for, as the X server counts them per client.
    bool isHidden() const { return hides > shows; }

private:
    int hides = 0;
    int shows = 0;
};

}
