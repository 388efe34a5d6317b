// The two fixed palettes every window is drawn in, and the choice between them from the desktop's appearance.
#pragma once

#include "BPColor.h"

#include <QPalette>

struct BlueprintPalette {
    bool isDark = true;
    BPColor chrome;    // window background; well fill
    BPColor bar;       // toast card background
    BPColor panel;     // panel fill
    BPColor line;      // rules and borders
    BPColor txt;       // primary text
    BPColor txt2;      // secondary text; inactive key caps
    BPColor acc;       // accent: primary button, links, eyebrows, active key caps, tint
    BPColor accInk;    // text on the accent colour
    BPColor pb1;       // canvas backdrop gradient, top
    BPColor pb2;       // canvas backdrop gradient, bottom
    BPColor gridMinor; // canvas minor grid lines
    BPColor gridMajor; // canvas major grid lines
    BPColor warn;      // warning colour

    static const BlueprintPalette &dark();
    static const BlueprintPalette &light();

    // Dark when the appearance's window background is dark (lightness below one half), light otherwise.
    static const BlueprintPalette &forAppearance(const QPalette &appearance);
    // The palette of the desktop's current appearance (the application's palette).
    static const BlueprintPalette &forDesktop();

    // A shade of dark-or-light: the first value with the dark palette, the second with the light one.
    double choose(double whenDark, double whenLight) const { return isDark ? whenDark : whenLight; }
};
