// The bed the overlay tests share: the shared overlay window runs on a manual clock and logs into memory, a
// fixture window list feeds the dialog detector, and a drag goes to whichever overlay is up.
#pragma once

#include "RegionSelectWindow.h"
#include "SystemDialogs.h"

#include "platform/CountingCursorVisibility.h"
#include "platform/FixtureWindowList.h"
#include "platform/ManualClock.h"
#include "platform/MemoryLog.h"

#include <QPointF>
#include <functional>
#include <gtest/gtest.h>

// A dialog of another program (a zenity prompt) over the top left of the monitor.
vantle::platform::ListedWindow dialogWindow(quint32 number = 0x2200007);

// Public state, so that tables of rows can arrange and act on it.
class OverlayBed : public ::testing::Test {
public:
    // The process id the bed's dialog detector takes for its own; dialogWindow() belongs to another.
    static constexpr qint64 ownPid = 1;
    // The one monitor the overlays cover.
    static inline const QRect monitor{0, 0, 400, 300};

    void SetUp() override;
    // Shuts the shared window down and deletes what it deferred; a fixture first drops what holds the window.
    void TearDown() override;

    // The overlay the test acts on: the shared warm window unless the fixture's controller holds its own.
    virtual RegionSelectWindow *overlayWindow() const;
    // The overlay's content view, or null when none is up.
    QWidget *view() const;
    // Presses the left button at one point of the view, moves to another and releases there.
    void dragAndRelease(QPointF from, QPointF to);
    // Answers whether an overlay is on screen with overlayOnScreen, as the window system would.
    std::function<bool(const RegionSelectWindow *)> onScreenProbe();

    vantle::platform::ManualClock clock;
    vantle::platform::MemoryLog log;
    vantle::platform::CountingCursorVisibility cursor;
    vantle::platform::FixtureWindowList windows;
    SystemDialogs dialogs{windows, ownPid};
    bool overlayOnScreen = true;
};
