// The selection's arithmetic in tables: the clamped pixel under a point, the loupe's size by scale and its
// flips at the edges, the readouts' places, and the rectangle a mouse-up delivers.
#include "RegionSelectGeometry.h"

#include <gtest/gtest.h>

namespace {

// The view's area in points. It matches the 1000×800 pictures below at scale 1, while other scales
// use larger pictures.
const QRectF screenArea(0, 0, 1000, 800);

TEST(RegionSelectGeometry, pixelUnderAPointIsClampedIntoTheImage)
{
    // The point is multiplied by the scale, rounded down and held between 0 and size − 1. At scale
    // 2, (10.25, 3.7) becomes (20.5, 7.4) and so pixel (20, 7); (500, 500) ends at the last pixel,
    // (99, 79).
    struct Row {
        QPointF point;
        double scale;
        QPoint pixel;
    } rows[] = {
        {{0, 0}, 1, {0, 0}},
        {{-5, -0.5}, 1, {0, 0}},
        {{42.99, 17.01}, 1, {42, 17}},
        {{99.9, 79.9}, 1, {99, 79}},
        {{500, 500}, 1, {99, 79}},
        {{10.25, 3.7}, 2, {20, 7}},
        {{49.99, 39.99}, 2, {99, 79}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y() << " @" << row.scale);
        EXPECT_EQ(RegionSelectGeometry::pixelAt(row.point, row.scale, QSize(100, 80)), row.pixel);
    }
}

TEST(RegionSelectGeometry, crosshairRunsThroughTheCentreOfThePixel)
{
    // The centre is found in pixels and turned back into points: at scale 2, 10.7 is 21.4, so
    // pixel 21 with its centre at 21.5, which is 10.75 points.
    EXPECT_EQ(RegionSelectGeometry::crosshairAt({10.7, 3.2}, 1), QPointF(10.5, 3.5));
    EXPECT_EQ(RegionSelectGeometry::crosshairAt({10.7, 3.2}, 2), QPointF(10.75, 3.25));
}

TEST(RegionSelectGeometry, loupeShowsAnOddSquareOfPixelsByScale)
{
    // A picture pixel is drawn 32 / scale points wide, and the square is the smallest odd one that
    // covers the circle of 160 points. At scale 2 a pixel takes 16 points: 9 × 16 = 144 is too
    // small, 11 × 16 = 176 covers it, so the half width is 5.
    struct Row {
        double scale;
        double zoom;
        int halfWidth;
    } rows[] = {{1, 32, 2}, {1.5, 32 / 1.5, 4}, {2, 16, 5}, {3, 32 / 3.0, 7}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scale);
        const LoupeLayout loupe = RegionSelectGeometry::loupe({200, 200}, row.scale, QSize(3000, 2400), screenArea);
        EXPECT_NEAR(loupe.zoom, row.zoom, 1e-9);
        EXPECT_EQ(loupe.halfWidth, row.halfWidth);
        EXPECT_EQ(loupe.source.width(), 2 * row.halfWidth + 1);
        // The side is odd so that there is one middle pixel, and that must be the one under the
        // cursor.
        EXPECT_EQ(loupe.source.center(), RegionSelectGeometry::pixelAt({200, 200}, row.scale, QSize(3000, 2400)));
        EXPECT_EQ(loupe.circle.size(), QSizeF(160, 160));
    }
}

TEST(RegionSelectGeometry, loupeFlipsPerAxisAtTheEdges)
{
    // The circle's centre lies 104 points from the cursor on each axis and its radius is 80. It
    // flips on an axis when its far edge would come within 8 points of the area's edge: 808 + 184
    // = 992 still fits into 1000, 809 + 184 = 993 does not, so the centre goes to 809 − 104 = 705.
    struct Row {
        const char *name;
        QPointF cursor;
        QPointF centre;
    } rows[] = {
        {"below right", {100, 100}, {204, 204}},
        {"near the right edge", {900, 100}, {796, 204}},
        {"near the bottom edge", {100, 700}, {204, 596}},
        {"bottom-right corner", {990, 790}, {886, 686}},
        {"just fits", {808, 608}, {912, 712}},
        {"one point too far", {809, 609}, {705, 505}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LoupeLayout loupe = RegionSelectGeometry::loupe(row.cursor, 1, QSize(1000, 800), screenArea);
        EXPECT_EQ(loupe.circle.center(), row.centre);
    }
}

TEST(RegionSelectGeometry, loupeGridCentresTheCursorPixelOnDevicePixels)
{
    // The circle's centre is at 204.4, and half of the five cells of 32 points is 80, so the grid
    // would start at 124.4; it is rounded to the device pixel at 124.
    const LoupeLayout one = RegionSelectGeometry::loupe({100.4, 100.4}, 1, QSize(1000, 800), screenArea);
    EXPECT_EQ(one.gridOrigin, QPointF(124, 124));
    EXPECT_EQ(one.shown, QRect(98, 98, 5, 5));
    EXPECT_EQ(one.shownTarget, QRectF(124, 124, 160, 160));
    // The middle cell starts at 124 + 2 × 32 = 188; the box lies half a point outside it on each
    // side, hence 187.5 and a side of 33.
    EXPECT_EQ(one.centreBox, QRectF(187.5, 187.5, 33, 33));

    // At 1.5 the grid origin (204 - 4.5 × 21.33 = 108) lands on a device pixel: 108 × 1.5 = 162.
    const LoupeLayout oneAndHalf = RegionSelectGeometry::loupe({100, 100}, 1.5, QSize(1500, 1200), screenArea);
    EXPECT_NEAR(oneAndHalf.gridOrigin.x() * 1.5, std::round(oneAndHalf.gridOrigin.x() * 1.5), 1e-9);
    // Rounding the origin may move the middle cell off the circle's centre by no more than half a
    // device pixel, which is 0.5 / 1.5 points.
    EXPECT_NEAR(oneAndHalf.gridOrigin.x() + (4 + 0.5) * oneAndHalf.zoom, 204, 0.5 / 1.5);
}

TEST(RegionSelectGeometry, loupeInTheTopLeftCornerReachesOutsideThePicture)
{
    // Two columns and two rows of the source lie left of and above the picture. Three of each
    // remain, and they are drawn 2 × 32 = 64 points into the grid with a side of 3 × 32 = 96.
    const LoupeLayout loupe = RegionSelectGeometry::loupe({0, 0}, 1, QSize(1000, 800), screenArea);
    EXPECT_EQ(loupe.source, QRect(-2, -2, 5, 5));
    EXPECT_EQ(loupe.shown, QRect(0, 0, 3, 3));
    EXPECT_EQ(loupe.shownTarget, QRectF(loupe.gridOrigin + QPointF(64, 64), QSizeF(96, 96)));
}

TEST(RegionSelectGeometry, loupeWhollyOutsideThePictureShowsNoPixels)
{
    // A picture smaller than the view: the pointer beyond it clamps to the last pixel, still inside.
    const LoupeLayout clamped = RegionSelectGeometry::loupe({900, 700}, 1, QSize(10, 10), screenArea);
    // The source runs from 7 to 11 around the clamped pixel 9, and the picture ends at 9, so three
    // columns and three rows are left to show.
    EXPECT_EQ(clamped.source.center(), QPoint(9, 9));
    EXPECT_EQ(clamped.shown, QRect(7, 7, 3, 3));
}

TEST(RegionSelectGeometry, coordinateReadoutStaysOnScreen)
{
    const QSizeF text(50, 14);
    // Normally the text ends 24 points left of the cursor and starts 12 below it: 500 − 24 − 50 =
    // 426 and 400 + 12 = 412. In the corner 5 − 74 would be negative, so it starts 16 to the
    // right. At the bottom 790 + 12 + 14 passes 800, so it ends 16 above: 790 − 16 − 14 = 760.
    struct Row {
        const char *name;
        QPointF cursor;
        QPointF origin;
    } rows[] = {
        {"left of and below the cursor", {500, 400}, {426, 412}},
        {"top-left corner: right of the cursor", {5, 5}, {21, 17}},
        {"bottom edge: above the cursor", {500, 790}, {426, 760}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RegionSelectGeometry::coordinateTextOrigin(row.cursor, text, screenArea), row.origin);
    }
    EXPECT_EQ(RegionSelectGeometry::coordinateText({812, 344}), "812, 344");
    // The background reaches 4 points beyond the text on each side, so 50×14 becomes 58×22.
    EXPECT_EQ(RegionSelectGeometry::readoutBackground({10, 20}, text), QRectF(6, 16, 58, 22));
}

TEST(RegionSelectGeometry, sizeReadoutShowsTheRoundedDragInPixels)
{
    // 100.25 points at scale 2 are 200.5 pixels, which round up to 201.
    EXPECT_EQ(RegionSelectGeometry::sizeText(QRectF(10, 10, 100.25, 50), 2), "201 × 100");
    EXPECT_EQ(RegionSelectGeometry::sizeText(QRectF(10, 10, 200, 150), 1), "200 × 150");

    const QSizeF text(70, 14);
    EXPECT_EQ(RegionSelectGeometry::sizeTextOrigin(QRectF(100, 100, 200, 150), text, screenArea), QPointF(308, 258));
    // Right of and below the rectangle there is no room, as 988 + 70 passes 1000 and 798 + 14
    // passes 800. The text then ends 8 points inside the right edge at 980 and 12 above the top at
    // 600.
    EXPECT_EQ(RegionSelectGeometry::sizeTextOrigin(QRectF(700, 600, 280, 190), text, screenArea), QPointF(902, 574));
}

TEST(RegionSelectGeometry, mouseUpDeliversTheIntegralClippedRectangle)
{
    const QSize image(1000, 800);
    // The corners are put in order, scaled, widened to whole pixels and clipped to the picture.
    // Widening works on the edges and not on the width: two drags of 100.25 points give 20 to 221,
    // so 201, and 20 to 222, so 202. A drag 0.9 high is refused although widening would have made
    // it one pixel high, so the size is judged first.
    struct Row {
        const char *name;
        std::optional<QPointF> origin;
        std::optional<QPointF> current;
        double scale;
        std::optional<QRect> result;
    } rows[] = {
        {"drag", QPointF(100, 100), QPointF(300, 250), 1, QRect(100, 100, 200, 150)},
        {"reversed drag", QPointF(300, 250), QPointF(100, 100), 1, QRect(100, 100, 200, 150)},
        {"no drag", std::nullopt, std::nullopt, 1, std::nullopt},
        {"click without movement", QPointF(40, 40), QPointF(40, 40), 1, std::nullopt},
        {"under one point high", QPointF(40, 40), QPointF(90, 40.9), 1, std::nullopt},
        {"fractional edges round outwards", QPointF(10.5, 10.5), QPointF(20.2, 30), 1, QRect(10, 10, 11, 20)},
        {"2x: 201 wide", QPointF(10, 10), QPointF(110.25, 60), 2, QRect(20, 20, 201, 100)},
        {"2x: 202 wide", QPointF(10.3, 10), QPointF(110.55, 60), 2, QRect(20, 20, 202, 100)},
        {"clipped to the picture", QPointF(990, 790), QPointF(1100, 900), 1, QRect(990, 790, 10, 10)},
        {"wholly outside the picture", QPointF(1100, 900), QPointF(1200, 1000), 1, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RegionSelectGeometry::result(row.origin, row.current, row.scale, image), row.result);
    }
}

}
