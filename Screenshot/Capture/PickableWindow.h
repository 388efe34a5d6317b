// The windows a window capture offers, grouped by display: what the window picker shows and returns.
#pragma once

#include "CapturedImage.h"

#include <QRect>
#include <QString>
#include <vector>

// One window that can be picked, with its picture at full pixel size: what a window capture publishes.
struct PickableWindow {
    quint32 windowID = 0;
    QString appName;
    // The picture's width divided by its height, in pixels.
    double aspect = 1.0;
    CapturedImage image;
};

// The windows of one display, one page of the picker; may be empty.
struct DisplayGroup {
    quint32 displayID = 0;
    QString label;
    std::vector<PickableWindow> windows;
};

// One display as the listing places windows on it: bounds in native pixels of the root window.
struct DisplayEntry {
    quint32 displayID = 0;
    QString label;
    QRect bounds;
    double scale = 1.0;
};
