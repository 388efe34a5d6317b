// The palette table; both palettes are built once, on first use (thread-safe static initialisation).
#include "BlueprintPalette.h"

#include <QGuiApplication>

// Holds the two colour tables and picks between them. forDesktop passes the application's palette
// to forAppearance, which returns dark or light by window brightness. Callers get references to
// constant static objects, so nothing is copied and the references can be kept while the program
// runs.
const BlueprintPalette &BlueprintPalette::dark()
{
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new colour goes in the same place there and in both tables.
    static const BlueprintPalette palette{
        .isDark = true,
        .chrome = BPColor::fromBytes(15, 30, 51),
        .bar = BPColor::fromBytes(11, 23, 41),
        .panel = BPColor::fromBytes(20, 38, 64),
        .line = BPColor::fromBytes(79, 209, 255, 0.18),
        .txt = BPColor::fromBytes(220, 233, 245),
        .txt2 = BPColor::fromBytes(127, 152, 179),
        .acc = BPColor::fromBytes(79, 209, 255),
        .accInk = BPColor::fromBytes(4, 32, 46),
        .pb1 = BPColor::fromBytes(16, 32, 58),
        .pb2 = BPColor::fromBytes(8, 20, 38),
        .gridMinor = BPColor::fromBytes(79, 209, 255, 0.08),
        .gridMajor = BPColor::fromBytes(79, 209, 255, 0.16),
        .warn = BPColor::fromBytes(232, 163, 61),
    };
    return palette;
}

const BlueprintPalette &BlueprintPalette::light()
{
    static const BlueprintPalette palette{
        .isDark = false,
        .chrome = BPColor::fromBytes(231, 237, 245),
        .bar = BPColor::fromBytes(210, 224, 239),
        .panel = BPColor::fromBytes(255, 255, 255),
        .line = BPColor::fromBytes(15, 72, 120, 0.2),
        .txt = BPColor::fromBytes(14, 33, 56),
        .txt2 = BPColor::fromBytes(85, 112, 142),
        .acc = BPColor::fromBytes(14, 118, 176),
        .accInk = BPColor::fromBytes(255, 255, 255),
        .pb1 = BPColor::fromBytes(228, 237, 247),
        .pb2 = BPColor::fromBytes(203, 218, 235),
        .gridMinor = BPColor::fromBytes(15, 72, 120, 0.06),
        .gridMajor = BPColor::fromBytes(15, 72, 120, 0.11),
        .warn = BPColor::fromBytes(194, 65, 12),
    };
    return palette;
}

const BlueprintPalette &BlueprintPalette::forAppearance(const QPalette &appearance)
{
    // Naming the Active group keeps the choice the same when a window loses focus. Black (0) gives
    // dark and white (1) gives light; exactly 0.5 counts as light.
    return appearance.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5 ? dark() : light();
}

const BlueprintPalette &BlueprintPalette::forDesktop()
{
    // The application palette is read on each call, so a later call can return the other palette.
    return forAppearance(QGuiApplication::palette());
}
