// What a canvas test needs around the view: hand-driven clock, in-memory defaults and log, the window-system
// double, the editor's models, a recording record store, and an editor window (hidden until a test shows it).
#pragma once

#include "CanvasContainer.h"
#include "CanvasReadout.h"
#include "CanvasServices.h"
#include "CanvasState.h"
#include "CanvasView.h"
#include "CapturedImage.h"
#include "CropBarState.h"
#include "RecordingRecentsSink.h"
#include "ToolState.h"

#include "platform/ManualClock.h"
#include "platform/ManualKeyState.h"
#include "platform/MemoryClipboard.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemorySettingsStore.h"

#include <QColor>
#include <QImage>
#include <QLayout>
#include <QWidget>
#include <memory>

// A capture filled with one colour, with a block of another colour in its middle third.
CapturedImage patternCapture(int width, int height, double scale = 1.0, QColor fill = QColor(30, 120, 200),
                             QColor centre = QColor(250, 200, 40));

// The pixels the window's backing store holds under the widget (device pixels, RGB32); null when the store keeps
// no image.
QImage storedPixels(const QWidget &widget);

// A widget of one colour laid at the top of the bed's window, as the editor's chrome lies above its canvas.
QWidget *addChrome(QWidget &window, int height, QColor colour);

struct CanvasTestBed {
    CanvasTestBed();
    ~CanvasTestBed();

    CanvasServices services();
    CanvasContainer::Models models();
    // A canvas inside the editor window, wired to the models, the window given the size (points).
    CanvasView &makeView(QSize windowSize = QSize(900, 600));
    // Lets the event loop run and the render loop take its passes until nothing more happens.
    void settle(CanvasView &view);

    vantle::platform::ManualClock clock;
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::MemoryLog log;
    vantle::platform::ManualWindowSystem windowSystem;
    vantle::platform::MemoryClipboard clipboard;
    vantle::platform::ManualKeyState keyState;
    CanvasState state;
    ToolState tools{defaults};
    CanvasReadout readout{clock};
    CropBarState cropBar;
    RecordingRecentsSink recents;
    std::unique_ptr<QWidget> window;
};
