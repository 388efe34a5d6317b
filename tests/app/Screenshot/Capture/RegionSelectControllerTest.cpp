// One pass of the region selection with a manual clock, a counting pointer and a fixture window list: a drag
// resolves once with its rectangle, a dialog yields before or during the pass, an overlay never on screen is
// rebuilt and then abandoned, and in every case the pointer is hidden and shown once and the next pass works.
#include "RegionSelectController.h"

#include "InputEvents.h"
#include "OverlayBed.h"
#include "RegionSelectView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

// One flat colour of the monitor's size at scale 1, so points of the view and pixels of the
// picture are the same numbers in the expected rectangles.
CapturedImage frozenScreen()
{
    QImage image(OverlayBed::monitor.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(30, 90, 150));
    return CapturedImage(image, 1);
}

// Each test runs a pass on a real controller fed with the bed's clock, pointer counter and window
// list. The controller's own window is handed to the bed through overlayWindow(), so the bed's
// view and drag helpers act on the overlay of the current pass. What the pass resolves to is
// collected in results.
class RegionSelectControllerTest : public OverlayBed {
protected:
    void TearDown() override
    {
        // Dropping the controller also ends a pass the test left open, so the window is back
        // before the bed shuts it down.
        controller.reset();
        OverlayBed::TearDown();
    }

    // Starts a new pass and can be called again in the same test. The baseline holds the numbers
    // of windows that were already up and must not count as a dialog.
    void present(WindowBaseline baseline = {})
    {
        // Cleared first, so that a result count of one speaks of this pass alone.
        results.clear();
        // The new controller is built before the assignment destroys the old one, and the old one
        // is gone before the new pass is presented.
        controller = std::make_unique<RegionSelectController>(
            RegionSelectController::Services{clock, cursor, dialogs, onScreenProbe()}, frozenScreen(), monitor,
            std::move(baseline));
        controller->present([this](std::optional<QRect> rectangle) { results.push_back(rectangle); });
    }

    // Needs a controller, so the bed's helpers may be used only after present().
    RegionSelectWindow *overlayWindow() const override { return controller->window(); }

    std::unique_ptr<RegionSelectController> controller;
    // One entry per call of the pass's callback; an empty entry is a cancelled pass.
    std::vector<std::optional<QRect>> results;
};

TEST_F(RegionSelectControllerTest, dragResolvesOnceWithTheRectangle)
{
    present();
    EXPECT_TRUE(cursor.isHidden());
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::HandedOut);
    EXPECT_GE(controller->overlayMs(), 0);

    dragAndRelease({100, 100}, {300, 250});

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QRect(100, 100, 200, 150));
    EXPECT_FALSE(controller->yieldedToAlert());
    EXPECT_FALSE(controller->aborted());
    EXPECT_EQ(cursor.hideCount(), 1);
    EXPECT_EQ(cursor.showCount(), 1);
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::Idle);
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("[region] present: building picker overlay (cursor hidden)"));
    EXPECT_TRUE(lines.contains("[region] present: picker ordered front + key, awaiting selection"));
    EXPECT_TRUE(lines.contains("[region] resolve: picked 200×150 — unhide + dismiss + resume"));

    // A late second resolve must not reach the callback or show the pointer again, since an extra
    // show would upset the balance of hides and shows; it leaves only a log line.
    controller->resolve(std::nullopt);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(log.lines().contains("[region] resolve IGNORED — continuation already nil (double-resolve)"));
    EXPECT_EQ(cursor.showCount(), 1);
}

TEST_F(RegionSelectControllerTest, dialogAlreadyUpYieldsWithoutShowingAnything)
{
    windows.add(dialogWindow(77));
    present();

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_TRUE(controller->yieldedToAlert());
    // The check comes before the pointer is hidden and before the shared window is asked for,
    // hence no hide and still no window at all.
    EXPECT_EQ(cursor.hideCount(), 0);
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::None);
    EXPECT_EQ(log.lines().filter("[region] before present: system dialog over the capture screen — owner=Zenity").size(), 1);
}

TEST_F(RegionSelectControllerTest, dialogInTheBaselineDoesNotStopThePass)
{
    windows.add(dialogWindow(77));
    // The baseline names the same number as the listed dialog. The 2 s that follow span eight
    // checks of the watch, at 250 ms steps, and none may end the pass.
    present({77});
    EXPECT_TRUE(results.empty());
    clock.advance(2s);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(controller->yieldedToAlert());
}

TEST_F(RegionSelectControllerTest, dialogAppearingDuringThePassEndsIt)
{
    present();
    // The checks at 250 and 500 ms have passed when the dialog is added; the next 200 ms reach 800
    // ms and so take in the one at 750 ms.
    clock.advance(600ms);
    windows.add(dialogWindow(78));
    clock.advance(200ms);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_TRUE(controller->yieldedToAlert());
    EXPECT_FALSE(controller->aborted());
    EXPECT_FALSE(cursor.isHidden());
    EXPECT_EQ(log.lines().filter("[region] in-overlay, 750 ms after order-front: system dialog over the capture screen").size(), 1);
    EXPECT_TRUE(log.lines().contains("[region] resolve: cancelled — unhide + dismiss + resume"));
}

TEST_F(RegionSelectControllerTest, overlayNeverOnScreenIsRebuiltWithTheSameViewThenAborted)
{
    overlayOnScreen = false;
    present();
    QWidget *firstView = view();
    // A press before the rebuild gives the view a state of its own, which shows below whether the
    // rebuild kept the view or made a new one.
    sendMouse(firstView, QEvent::MouseButtonPress, {20, 20});
    const QPointer<RegionSelectWindow> firstWindow(controller->window());

    clock.advance(1s);
    // The old window is deleted later through the event loop, which advancing the manual clock
    // does not run, so the deletion is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstWindow.isNull());
    // The view has to be moved out of the old window before that window is deleted; left in it as
    // a child, it would be deleted too and the drag lost.
    EXPECT_EQ(view(), firstView);
    EXPECT_TRUE(static_cast<RegionSelectView *>(view())->isDragging());
    EXPECT_TRUE(cursor.isHidden());
    EXPECT_TRUE(results.empty());

    clock.advance(8s);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_TRUE(controller->aborted());
    EXPECT_FALSE(controller->yieldedToAlert());
    EXPECT_EQ(cursor.hideCount(), 1);
    EXPECT_EQ(cursor.showCount(), 1);
    const QStringList lines = log.lines();
    const auto abortLine = lines.indexOf(
        "[region] overlay still not on screen after rebuild (isVisible=false onActiveSpace=true) — aborting so the "
        "capture can't wedge");
    ASSERT_GE(abortLine, 0);
    // The reason for the abort is logged directly before the resolve it causes.
    EXPECT_EQ(lines.value(abortLine + 1), "[region] resolve: cancelled — unhide + dismiss + resume");
    EXPECT_EQ(lines.filter("rebuilding warm window").size(), 1);

    // The second pass shows that an aborted one leaves the shared window and the pointer usable; a
    // drag from (10, 10) to (50, 40) gives 40×30.
    overlayOnScreen = true;
    present();
    dragAndRelease({10, 10}, {50, 40});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QRect(10, 10, 40, 30));
    EXPECT_FALSE(controller->aborted());
    EXPECT_EQ(cursor.hideCount(), cursor.showCount());
}

TEST_F(RegionSelectControllerTest, escapeBeforeTheOverlayShowsEndsThePassAndTheWatchdog)
{
    overlayOnScreen = false;
    present();
    // 300 ms is well before the watchdog's first deadline, and the 20 s after the Escape run past
    // both of its deadlines.
    clock.advance(300ms);
    QKeyEvent escape = keyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view(), &escape);
    clock.advance(20s);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_FALSE(controller->aborted());
    EXPECT_EQ(log.lines().filter("rebuilding warm window").size(), 0);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(RegionSelectControllerTest, controllerDroppedMidPassGivesThePointerBack)
{
    present();
    // Destroying the controller restores the pointer and gives the window back without calling the
    // callback, because whoever drops it no longer waits for a result.
    controller.reset();
    EXPECT_FALSE(cursor.isHidden());
    EXPECT_EQ(RegionSelectWindow::state(), RegionSelectWindow::State::Idle);
    EXPECT_TRUE(results.empty());
}

TEST(RegionSelectControllerText, descriptions)
{
    EXPECT_EQ(RegionSelectController::resultDescription(QRect(3, 4, 640, 480)), "picked 640×480");
    // A null window is allowed here and is described as not visible.
    EXPECT_EQ(RegionSelectController::visibilityDescription(nullptr), "isVisible=false onActiveSpace=true");
}

}
