// The platform services a canvas uses, handed down by whoever makes the editor window; all must outlive it.
#pragma once

class ColorPanelLink;
class ColorSampler;
class PendingWork;
class WindowPresentation;

namespace vantle::platform {
class Clipboard;
class Clock;
class HeapTrimmer;
class KeyState;
class Log;
class SettingsStore;
class WindowSystem;
}

struct CanvasServices {
    // Timers, the frame time and the caret blink.
    vantle::platform::Clock &clock;
    // The user defaults the render options and the stored tool style are read from.
    vantle::platform::SettingsStore &defaults;
    vantle::platform::Log &log;
    // The window manager's border, for sizing the editor window.
    vantle::platform::WindowSystem &windowSystem;
    // The colour dialog's link; none means the process's shared one (a test hands one on its own clock).
    ColorPanelLink *colorPanel = nullptr;
    // The eyedropper's screen sampler; none means the canvas has no eyedropper.
    ColorSampler *colorSampler = nullptr;

    // Where a copy of the annotated image goes; without one a copy fails.
    vantle::platform::Clipboard *clipboard = nullptr;

    // The keyboard as it is now; without it a key counts as up.
    vantle::platform::KeyState *keyState = nullptr;
    // Brings the editor window forward for the unsaved-changes question; without it the question shows at once.
    WindowPresentation *presentation = nullptr;
    // Gives the memory of a closed editor's capture back to the system; without it the heap is left as it is.
    vantle::platform::HeapTrimmer *heapTrimmer = nullptr;
    // Counts the canvas's thumbnail bakes while they run (the canvas's container sets it); none: not counted.
    PendingWork *pendingWork = nullptr;

    // The link the canvas's keys, the palette's closures and the toolbar's chips all open and settle, so they
    // share one colour dialog and one recolour run.
    ColorPanelLink &colorPanelLink() const;
};
