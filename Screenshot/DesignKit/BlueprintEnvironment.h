// The palette in effect for a part of the widget tree: set on a container, read by every kit widget inside it.
// A widget with no palette set above it draws in the dark palette.
#pragma once

#include "BlueprintPalette.h"

class QWidget;

class BlueprintEnvironment {
public:
    // Sets the palette for the widget and everything inside it, and repaints them.
    static void setPalette(QWidget *widget, const BlueprintPalette &palette);
    // The palette set nearest above the widget (the widget itself included), else the dark one.
    static const BlueprintPalette &palette(const QWidget *widget);
};
