// The three view-state models: rounding and fit of the zoom readout, the paced pointer readout, the crop bar.
#include "CanvasReadout.h"
#include "CanvasState.h"
#include "CropBarState.h"

#include "platform/ManualClock.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using vantle::platform::ManualClock;

namespace {

TEST(CanvasReadoutTest, zoomPercentAndFit)
{
    struct Case {
        const char *name;
        double scale;
        // Zero or a negative number stands for an unknown fit, and isFit is then false whatever
        // the scale.
        double fitScale;
        int percent;
        bool fit;
    };
    // The fit is judged on the scales, not on the rounded percent: 0.4951 and 0.495 both read 50
    // %, yet only the first is a fit. The tolerance therefore ends between a difference of 0.0049
    // and one of 0.005.
    const Case cases[] = {
        {"just above 100", 1.004, 0, 100, false},
        {"half rounds away from zero", 0.125, 0, 13, false},
        {"just below fit", 0.4951, 0.5, 50, true},
        {"just above fit", 0.5049, 0.5, 50, true},
        {"outside the fit tolerance", 0.495, 0.5, 50, false},
        {"unknown fit", 0.5, 0, 50, false},
        {"negative fit", 0.5, -1, 50, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new readout for each row keeps the values of one row from reaching the next.
        ManualClock clock;
        CanvasReadout readout(clock);
        readout.setZoom(c.scale, c.fitScale);
        EXPECT_EQ(readout.zoomPercent(), c.percent);
        EXPECT_EQ(readout.isFit(), c.fit);
    }
}

TEST(CanvasReadoutTest, zoomIsAnnouncedOnlyOnChange)
{
    ManualClock clock;
    CanvasReadout readout(clock);
    QSignalSpy percent(&readout, &CanvasReadout::zoomPercentChanged);
    QSignalSpy fit(&readout, &CanvasReadout::isFitChanged);
    // Setting the values that a new readout already holds must stay silent.
    readout.setZoom(1.0, 0);   // the initial values
    readout.setZoom(1.004, 0); // still 100 %
    EXPECT_EQ(percent.count(), 0);
    readout.setZoom(1.0, 1.0); // only the fit changes: both announced, once
    EXPECT_EQ(percent.count(), 1);
    EXPECT_EQ(fit.count(), 1);
    // None of these gives a percent that an int can hold: NaN and infinity have no whole value,
    // and 1e300 is far too large. The readout keeps its 100 % and announces no new percent.
    readout.setZoom(std::numeric_limits<double>::quiet_NaN(), 1.0);
    readout.setZoom(std::numeric_limits<double>::infinity(), 1.0);
    readout.setZoom(1e300, 1.0);
    EXPECT_EQ(percent.count(), 1);
    EXPECT_EQ(readout.zoomPercent(), 100);
}

TEST(CanvasReadoutTest, imageAnnouncedOnlyOnChange)
{
    ManualClock clock;
    CanvasReadout readout(clock);
    QSignalSpy size(&readout, &CanvasReadout::imageSizeChanged);
    QSignalSpy scale(&readout, &CanvasReadout::backingScaleChanged);
    // The second, identical call must add no signal, so each spy ends at one.
    readout.setImage({1440, 900}, 2);
    readout.setImage({1440, 900}, 2);
    EXPECT_EQ(size.count(), 1);
    EXPECT_EQ(scale.count(), 1);
    EXPECT_EQ(readout.imageSize(), QSizeF(1440, 900));
    EXPECT_EQ(readout.backingScale(), 2.0);
}

TEST(CanvasReadoutTest, cursorAtMostThirtyTimesASecond)
{
    ManualClock clock;
    CanvasReadout readout(clock);
    QSignalSpy cursor(&readout, &CanvasReadout::cursorChanged);
    // 120 moves a second, each to a new whole pixel.
    for (int move = 0; move < 120; ++move) {
        // The pixel is found by rounding down, so y 10.7 reads as 10 at the end.
        readout.setCursor(QPointF(move + 0.5, 10.7));
        // The integer division gives 8 ms, so the 120 moves span 960 ms. A thirtieth of a second
        // has passed only at each fifth move, after 40 ms, so announcing on moves alone gives
        // about 24 signals, inside the bounds below.
        clock.advance(std::chrono::milliseconds(1000 / 120));
    }
    EXPECT_LE(cursor.count(), 30);
    EXPECT_GE(cursor.count(), 20);
    ASSERT_TRUE(readout.cursor());
    EXPECT_EQ(readout.cursor()->y(), 10);
}

TEST(CanvasReadoutTest, samePixelAnnouncesNothingAndClearingIsImmediate)
{
    ManualClock clock;
    CanvasReadout readout(clock);
    QSignalSpy cursor(&readout, &CanvasReadout::cursorChanged);
    readout.setCursor(QPointF(4.2, 7.9));
    // A whole second passes, so pacing cannot be why the next move is silent; only the unchanged
    // pixel can.
    clock.advance(std::chrono::seconds(1));
    readout.setCursor(QPointF(4.8, 7.1)); // the same whole pixel
    EXPECT_EQ(cursor.count(), 1);
    // Both coordinates are rounded down: 7.9 gives 7, where rounding to nearest would give 8.
    EXPECT_EQ(readout.cursor(), QPoint(4, 7));
    readout.setCursor(std::nullopt); // no pacing for clearing
    EXPECT_EQ(cursor.count(), 2);
    EXPECT_FALSE(readout.cursor());
    // Clearing a readout that is already clear is no change and announces nothing.
    readout.setCursor(std::nullopt);
    EXPECT_EQ(cursor.count(), 2);
}

TEST(CropBarStateTest, announcesEachRealChangeOnce)
{
    CropBarState bar;
    QSignalSpy rect(&bar, &CropBarState::rectChanged);
    QSignalSpy pixels(&bar, &CropBarState::pixelsChanged);
    bar.update(std::nullopt, QSizeF(0, 0)); // the values it holds
    EXPECT_EQ(rect.count(), 0);
    bar.update(QRectF(10, 20, 300, 200), QSizeF(600, 400));
    bar.update(QRectF(10, 20, 300, 200), QSizeF(600, 400));
    EXPECT_EQ(rect.count(), 1);
    EXPECT_EQ(pixels.count(), 1);
    // Going back to no rectangle counts as a change like any other, so both signals fire a second
    // time.
    bar.update(std::nullopt, QSizeF(0, 0));
    EXPECT_EQ(rect.count(), 2);
    EXPECT_EQ(pixels.count(), 2);
    EXPECT_FALSE(bar.rect());
}

TEST(CanvasStateTest, startsAtOneWithoutPan)
{
    CanvasState state;
    EXPECT_EQ(state.scale, 1.0);
    EXPECT_EQ(state.pan, QPointF(0, 0));
    // Scale and pan are set together as one transform and must come back unchanged.
    state.setTransform({2.5, QPointF(3, 4)});
    EXPECT_EQ(state.transform().scale, 2.5);
    EXPECT_EQ(state.transform().pan, QPointF(3, 4));
}

}
