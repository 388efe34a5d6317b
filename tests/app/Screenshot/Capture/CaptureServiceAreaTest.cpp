// The area capture through the capture service and the platform doubles: the frozen monitor under the pointer,
// the crop of the drag published as the capture, a monitor gone before the freeze reported as the grab's
// failure, and a request without the overlay's services answered at once.
#include "CaptureService.h"

#include "CaptureDoubles.h"
#include "InputEvents.h"
#include "OverlayBed.h"

#include <QBackingStore>
#include <gtest/gtest.h>

using Outcome = CaptureService::Outcome;
using vantle::platform::Monitor;

namespace {

const Monitor left{1, QStringLiteral("DP-1"), QRect(0, 0, 320, 200), QRect(0, 0, 320, 200), 1.0};
const Monitor right{2, QStringLiteral("DP-2"), QRect(320, 0, 300, 200), QRect(320, 0, 300, 200), 1.0};

QImage desktop()
{
    QImage image(620, 200, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y, x < 320 ? 40 : 200));
    }
    return image;
}

class CaptureServiceAreaTest : public OverlayBed, protected CaptureDoubles {
protected:
    void SetUp() override
    {
        OverlayBed::SetUp();
        monitors.setMonitors({left, right}, 0);
        grabber.setScreen(desktop());
    }

    void request()
    {
        service.captureArea(std::nullopt, [this](Outcome outcome) { outcomes.push_back(outcome); });
    }

    CaptureService service{captureServices(clock), defaults};
    std::vector<Outcome> outcomes;
};

TEST_F(CaptureServiceAreaTest, dragOnTheMonitorUnderThePointerPublishesItsCrop)
{
    service.setOverlayServices(cursor, dialogs);
    monitors.setPointer({400, 50});
    request();
    EXPECT_EQ(grabber.grabbedRects(), QList<QRect>({right.nativeRect}));
    RegionSelectWindow *window = RegionSelectWindow::warmWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), right.frame);

    dragAndRelease({10, 20}, {110, 70});

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::captured());
    EXPECT_EQ(service.status(), "captured 100 × 50 px");
    EXPECT_FALSE(service.isCapturing());
    ASSERT_TRUE(service.captured());
    const QImage picture = service.captured()->image();
    ASSERT_EQ(picture.size(), QSize(100, 50));
    EXPECT_EQ(picture.pixel(0, 0), desktop().pixel(330, 20));
    EXPECT_EQ(picture.pixel(99, 49), desktop().pixel(429, 69));
}

TEST_F(CaptureServiceAreaTest, failedGrabEndsWithItsTextAndTheNextCaptureWorks)
{
    service.setOverlayServices(cursor, dialogs);
    monitors.setPointer({10, 10});
    grabber.setFailure(vantle::platform::GrabFailure{vantle::platform::GrabFailure::Kind::Failed,
                                                     QStringLiteral("the screen changed during the grab")});
    request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], Outcome::failed("capture failed: the screen changed during the grab"));
    EXPECT_EQ(service.status(), "capture failed: the screen changed during the grab");
    EXPECT_FALSE(service.isCapturing());
    EXPECT_EQ(cursor.hideCount(), 0);

    grabber.setFailure(std::nullopt);
    request();
    EXPECT_TRUE(service.isCapturing());
    EXPECT_EQ(RegionSelectWindow::warmWindow()->geometry(), left.frame);
    QKeyEvent escape = keyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(RegionSelectWindow::warmWindow()->contentView(), &escape);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], Outcome::cancelled());
    EXPECT_EQ(service.status(), "");
}

// While the editor shows a capture, the idle overlay's backing store is given back, also after a capture cancelled
// meanwhile, and made again once the capture is let go; a cancelled capture with nothing shown gives nothing back.
// The grab's memory stays filled throughout: the next capture, taken while the editor is open or after, needs no
// fresh pages, and no warm-up is queued that could fill it behind a later picture's back.
TEST_F(CaptureServiceAreaTest, aShownCaptureGivesTheOverlaysStoreBackUntilItIsLetGoAndKeepsTheGrabFilled)
{
    service.setOverlayServices(cursor, dialogs);
    service.warmUpGrabber();
    dispatcher.runUtilityTasks();
    ASSERT_EQ(grabber.warmUpCount(), 1);
    RegionSelectWindow::prewarm(left.frame);
    clock.advance(RegionSelectWindow::warmDownDelay);
    RegionSelectWindow *window = RegionSelectWindow::warmWindow();
    ASSERT_NE(window, nullptr);
    const auto storeSize = [window] { return window->backingStore()->size(); };
    ASSERT_EQ(storeSize(), left.frame.size());
    monitors.setPointer({10, 10});

    request();
    QKeyEvent escape = keyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view(), &escape);
    ASSERT_EQ(outcomes.back(), Outcome::cancelled());
    EXPECT_EQ(storeSize(), left.frame.size());

    // Given back a while after the publication, so the editor's first frame does not wait for it.
    request();
    dragAndRelease({10, 20}, {110, 70});
    ASSERT_EQ(outcomes.back(), Outcome::captured());
    EXPECT_EQ(storeSize(), left.frame.size());
    clock.advance(CaptureService::overlayStoreReleaseDelay);
    EXPECT_EQ(storeSize(), QSize(1, 1));
    EXPECT_EQ(RegionSelectWindow::warmWindow(), window);

    // A capture begun and cancelled while the editor shows this one filled the store again: it goes once more.
    request();
    QApplication::sendEvent(view(), &escape);
    ASSERT_EQ(outcomes.back(), Outcome::cancelled());
    EXPECT_EQ(storeSize(), QSize(1, 1));

    service.clearCaptured();
    EXPECT_EQ(storeSize(), left.frame.size());

    // An opened picture is shown in the same editor: the same for it.
    service.setCaptured(CapturedImage(desktop(), 1.0));
    clock.advance(CaptureService::overlayStoreReleaseDelay);
    EXPECT_EQ(storeSize(), QSize(1, 1));
    service.clearCaptured();
    EXPECT_EQ(storeSize(), left.frame.size());

    // A picture let go before the delay never gave the store back, and nothing gives it back later.
    service.setCaptured(CapturedImage(desktop(), 1.0));
    service.clearCaptured();
    clock.advance(CaptureService::overlayStoreReleaseDelay);
    EXPECT_EQ(storeSize(), left.frame.size());

    EXPECT_EQ(grabber.releaseCount(), 0) << "the grab's memory was given back";
    EXPECT_EQ(dispatcher.runUtilityTasks(), 0);
    EXPECT_EQ(grabber.warmUpCount(), 1);
}

// The first warm-up, still queued when a picture is published, runs as queued: nothing it fills is given back
// while the picture is shown, so it undoes nothing.
TEST_F(CaptureServiceAreaTest, aWarmUpOvertakenByAPublishedPictureUndoesNothing)
{
    service.warmUpGrabber();
    service.setCaptured(CapturedImage(desktop(), 1.0));
    EXPECT_EQ(dispatcher.runUtilityTasks(), 1);
    EXPECT_EQ(grabber.warmUpCount(), 1);
    service.clearCaptured();
    service.setCaptured(CapturedImage(desktop(), 1.0));
    EXPECT_EQ(dispatcher.runUtilityTasks(), 0) << "letting go queued another warm-up";
    EXPECT_EQ(grabber.releaseCount(), 0);
}

TEST_F(CaptureServiceAreaTest, withoutTheOverlayServicesARequestIsAnsweredAtOnce)
{
    request();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].kind, Outcome::Kind::Failed);
    EXPECT_FALSE(service.isCapturing());
}

}
