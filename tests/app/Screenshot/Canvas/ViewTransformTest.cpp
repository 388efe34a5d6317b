// The transform's arithmetic with the numbers the canvas is built around.
#include "ViewTransform.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double tolerance = 1e-9;

TEST(ViewTransformTest, fitScaleShowsActualSizeOrShrinksWithMargins)
{
    struct Case {
        const char *name;
        QSizeF content;
        QSizeF drawable;
        double backing;
        double captureScale;
        double expected;
    };
    const Case cases[] = {
        // 1440 × 900 at 2× in 2000 × 1200 pixels: fits at 100 % with 40 points to spare.
        {"roomy", {1440, 900}, {2000, 1200}, 2, 2, 1.0},
        // In 1500 × 1000 it does not: shrunk until 48 points (96 pixels) are spare on the tighter axis.
        {"shrunk", {1440, 900}, {1500, 1000}, 2, 2, 0.975},
        // Never enlarged above 100 %.
        {"tiny", {100, 80}, {1640, 960}, 1, 1, 1.0},
        {"empty content", {0, 80}, {1640, 960}, 1, 1, 0.0},
        // A capture scale of 0 counts as 0.01: 100 % is then a hundredfold enlargement, shrunk to fit.
        {"scale zero", {100, 100}, {1000, 1000}, 1, 0, (1000 - 48) / 100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ViewTransform::fitScale(c.content, c.drawable, c.backing, c.captureScale), c.expected, tolerance);
    }
}

TEST(ViewTransformTest, fitCentresTheFrameAndIsRecognised)
{
    const QRectF frame(0, 0, 1440, 900);
    const auto fit = ViewTransform::fitTransform(frame, {1500, 1000}, 2, 2);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->scale, 0.975, tolerance);
    EXPECT_NEAR(fit->pan.x(), (1500 - 1440 * 0.975) / 2, tolerance);
    EXPECT_NEAR(fit->pan.y(), (1000 - 900 * 0.975) / 2, tolerance);
    EXPECT_TRUE(fit->isAtFit(frame, {1500, 1000}, 2, 2));

    ViewTransform nudged = *fit;
    nudged.pan += QPointF(1.5, 0);
    EXPECT_FALSE(nudged.isAtFit(frame, {1500, 1000}, 2, 2));
    ViewTransform zoomed = *fit;
    zoomed.scale *= 1.003;
    EXPECT_FALSE(zoomed.isAtFit(frame, {1500, 1000}, 2, 2));
}

TEST(ViewTransformTest, zoomKeepsTheCentreAndClamps)
{
    const QPointF centre(750, 500);
    const ViewTransform start{0.975, QPointF(48, 61.25)};
    const QPointF pointAtCentre = start.toBase(centre);
    const ViewTransform doubled = start.zoomedAbout(2.0, centre);
    const ViewTransform halved = doubled.zoomedAbout(0.5, centre);
    EXPECT_NEAR(doubled.scale, 2.0, tolerance);
    EXPECT_NEAR(halved.scale, 0.5, tolerance);
    for (const ViewTransform &t : {doubled, halved}) {
        EXPECT_NEAR(t.toBase(centre).x(), pointAtCentre.x(), 1e-6);
        EXPECT_NEAR(t.toBase(centre).y(), pointAtCentre.y(), 1e-6);
    }
    // 5000 % of actual size 1 is clamped to 16; and below the floor to 0.1.
    EXPECT_EQ(start.zoomedAbout(50.0, centre).scale, 16.0);
    EXPECT_EQ(start.zoomedAbout(0.01, centre).scale, 0.1);
}

TEST(ViewTransformTest, resizeRefitsAtFitAndKeepsTheCentreWhenZoomed)
{
    const QRectF frame(0, 0, 1440, 900);
    const QSizeF before(1500, 1000);
    const QSizeF after(1700, 1100);
    const ViewTransform atFit = *ViewTransform::fitTransform(frame, before, 2, 2);
    const ViewTransform refit = atFit.resized(frame, before, after, 2, 2);
    EXPECT_TRUE(refit.isAtFit(frame, after, 2, 2));

    const ViewTransform zoomed{3.0, QPointF(-100, -50)};
    const ViewTransform kept = zoomed.resized(frame, before, after, 2, 2);
    EXPECT_EQ(kept.scale, 3.0);
    EXPECT_NEAR(kept.pan.x(), -100 + 100, tolerance);
    EXPECT_NEAR(kept.pan.y(), -50 + 50, tolerance);
}

TEST(ViewTransformTest, atAWholeScaleTheImageSitsOnWholeDrawablePixels)
{
    struct Case {
        const char *name;
        QSizeF image;
        QSizeF drawable;
        double backing;
        double captureScale;
        double zoomPercent;
        double expectedScale;
    };
    // Odd spare widths and heights centre the image half a pixel off the drawable's grid.
    const Case cases[] = {
        {"100 % on a 1x screen, odd spare", {301, 201}, {1000, 700}, 1, 1, 100, 1},
        {"100 % on a 1x screen, even image", {300, 200}, {1001, 699}, 1, 1, 100, 1},
        {"100 % of a 1x capture on a 2x screen", {301, 201}, {1999, 1401}, 2, 1, 100, 2},
        {"50 % of a 1x capture on a 2x screen", {301, 201}, {2000, 1400}, 2, 1, 50, 1},
        {"100 % of a 2x capture on a 2x screen", {301, 201}, {2000, 1400}, 2, 2, 100, 1},
        {"300 % on a 1x screen", {301, 201}, {1000, 700}, 1, 1, 300, 3},
        // A percentage times a fractional backing scale that lands on a whole number within rounding.
        {"80 % on a 1.25x screen", {301, 201}, {1000, 700}, 1.25, 1, 80, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF frame(QPointF(0, 0), c.image);
        const double scale = c.zoomPercent / 100 * ViewTransform::actualScale(c.backing, c.captureScale);
        const ViewTransform centred = ViewTransform::centred(frame, c.drawable, scale);
        const ViewTransform placed = centred.placed();
        EXPECT_EQ(placed.scale, c.expectedScale);
        const QPointF origin = centred.toDrawable(QPointF(0, 0));
        EXPECT_EQ(origin.x(), std::round(origin.x()));
        EXPECT_EQ(origin.y(), std::round(origin.y()));
        EXPECT_EQ(origin, placed.pan);
        // Still centred to within half a pixel.
        EXPECT_LE(std::abs(origin.x() - centred.pan.x()), 0.5);
        EXPECT_LE(std::abs(origin.y() - centred.pan.y()), 0.5);
        // The pointer maps back through the same placement: the pixel under a drawable pixel's centre is the one
        // drawn there.
        const QPointF base = centred.toBase(origin + QPointF(10.5, 20.5) * c.expectedScale);
        EXPECT_NEAR(base.x(), 10.5, tolerance);
        EXPECT_NEAR(base.y(), 20.5, tolerance);
        EXPECT_EQ(centred.toDrawable(QRectF(frame)).size(), c.image * c.expectedScale);
    }
}

TEST(ViewTransformTest, betweenWholeScalesThePanIsUsedAsItIs)
{
    const ViewTransform shrunk{0.975, QPointF(48.5, 61.25)};
    EXPECT_EQ(shrunk.placed().scale, 0.975);
    EXPECT_EQ(shrunk.placed().pan, QPointF(48.5, 61.25));
    EXPECT_EQ(shrunk.toDrawable(QPointF(0, 0)), QPointF(48.5, 61.25));
    EXPECT_FALSE(ViewTransform::isWholeScale(1.5));
    EXPECT_FALSE(ViewTransform::isWholeScale(0.5));
    EXPECT_TRUE(ViewTransform::isWholeScale(2));
}

TEST(ViewTransformTest, aWindowGrowingAPixelAtATimeMovesTheImageHalfAsFar)
{
    // Zoomed in at 100 %, each pixel of growth moves the centre by half a pixel: placing rounds each step, but the
    // kept pan adds the halves up, so two steps move the image by one pixel, not two.
    const QRectF frame(0, 0, 3000, 2000);
    ViewTransform view{1.0, QPointF(-500, -300)};
    QSizeF drawable(1000, 700);
    for (int step = 1; step <= 10; ++step) {
        const QSizeF grown(drawable.width() + 1, drawable.height() + 1);
        view = view.resized(frame, drawable, grown, 1, 1);
        drawable = grown;
        SCOPED_TRACE(step);
        EXPECT_NEAR(view.placed().pan.x(), -500 + step / 2.0, 0.5);
        EXPECT_NEAR(view.placed().pan.y(), -300 + step / 2.0, 0.5);
    }
}

TEST(ViewTransformTest, backingChangeFromTwoToOneHalvesScaleAndPan)
{
    const ViewTransform t = ViewTransform{1.5, QPointF(40, -20)}.rescaled(1.0 / 2.0);
    EXPECT_EQ(t.scale, 0.75);
    EXPECT_EQ(t.pan, QPointF(20, -10));
}

TEST(ViewTransformTest, caretShift)
{
    struct Case {
        const char *name;
        QRectF caret;
        QPointF expected;
    };
    // A 1000 × 800 drawable with a 48-pixel margin.
    const Case cases[] = {
        {"inside", {500, 300, 2, 40}, {0, 0}},
        // Past the right edge: back inside the margin and a quarter of the width further.
        {"past the right edge", {990, 300, 2, 40}, {(1000 - 48 - 992) - 250, 0}},
        // ... but never so far that its left edge enters the left margin.
        {"wide caret", {100, 300, 900, 40}, {48 - 100, 0}},
        {"left of the margin", {10, 300, 2, 40}, {38, 0}},
        {"below", {500, 790, 2, 40}, {0, 800 - 48 - 830}},
        {"above", {500, 5, 2, 40}, {0, 43}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF shift = ViewTransform::caretShift(c.caret, {1000, 800}, 48);
        EXPECT_NEAR(shift.x(), c.expected.x(), tolerance);
        EXPECT_NEAR(shift.y(), c.expected.y(), tolerance);
    }
}

TEST(ViewTransformTest, visibleRectIsTheDocumentInsideTheMargin)
{
    const ViewTransform t{2.0, QPointF(100, 50)};
    const QRectF visible = t.visibleBaseRect({1000, 800}, 48);
    EXPECT_EQ(visible, QRectF(-26, -1, 452, 352));
}

TEST(ViewTransformTest, windowFrameForANewCapture)
{
    const QRectF workArea(0, 0, 1280, 776);
    const QSizeF minimum(820, 480);
    // A tiny capture opens the smallest window, centred.
    const auto tiny = ViewTransform::windowFrame(workArea, {0, 0}, {100, 80}, minimum);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->size(), QSizeF(820, 480));
    EXPECT_EQ(tiny->center(), workArea.center());

    // A large one fills the work area on its tighter axis, the window manager's border counted as chrome.
    const QSizeF chrome(2, 24);
    const auto large = ViewTransform::windowFrame(workArea, chrome, {1440, 900}, minimum + chrome);
    ASSERT_TRUE(large);
    const double zoom = std::min((1280.0 - 2 - 48) / 1440, (776.0 - 24 - 48) / 900);
    EXPECT_NEAR(large->height(), 776, tolerance);
    EXPECT_NEAR(large->width(), 2 + 1440 * zoom + 48, tolerance);
    EXPECT_TRUE(workArea.contains(*large));

    EXPECT_FALSE(ViewTransform::windowFrame(workArea, chrome, {0, 900}, minimum));
}

}
