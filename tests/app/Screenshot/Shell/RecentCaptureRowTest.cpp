// Where a recent capture's thumbnail goes in its 102.4 × 64 point box.
#include "RecentCaptureRow.h"

#include <gtest/gtest.h>

TEST(RecentCaptureRow, thumbnailFit)
{
    const struct {
        const char *name;
        QSize pixels;
        double scale;
        QSizeF points;
        bool smooth;
    } cases[] = {
        // Small captures grow by a whole factor with hard pixel edges.
        {"40 × 30 on 2×", {40, 30}, 2, {80, 60}, false},
        {"40 × 30 on 1×", {40, 30}, 1, {80, 60}, false},
        {"exactly the box on 2×", {204, 128}, 2, {102, 64}, false},
        // Larger ones are downscaled smoothly to whole pixels.
        {"512 × 384 on 2×", {512, 384}, 2, {85.5, 64}, true},
        {"512 × 384 on 1×", {512, 384}, 1, {85, 64}, true},
        {"very wide", {5000, 10}, 1, {102, 1}, true},
        {"zero width", {0, 30}, 2, {}, true},
        {"zero height", {40, 0}, 2, {}, true},
    };
    for (const auto &each : cases) {
        const RecentCaptureRow::Fit fit = RecentCaptureRow::fitThumbnail(each.pixels, each.scale);
        EXPECT_NEAR(fit.points.width(), each.points.width(), 0.01) << each.name;
        EXPECT_NEAR(fit.points.height(), each.points.height(), 0.01) << each.name;
        EXPECT_EQ(fit.smooth, each.smooth) << each.name;
    }
}

// What the row keeps of a thumbnail: the pixels the box draws, one for one; a small thumbnail, drawn enlarged,
// is kept as it is.
TEST(RecentCaptureRow, fittedThumbnailIsThePixelsTheBoxDraws)
{
    const struct {
        const char *name;
        QSize pixels;
        double scale;
        QSize kept;
    } cases[] = {
        {"512 × 288 on 1×", {512, 288}, 1, {102, 58}},
        {"512 × 288 on 2×", {512, 288}, 2, {205, 115}},
        {"512 × 384 on 1×", {512, 384}, 1, {85, 64}},
        {"40 × 30 on 2×, enlarged", {40, 30}, 2, {40, 30}},
        {"exactly the box on 2×", {204, 128}, 2, {204, 128}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        QImage thumbnail(each.pixels, QImage::Format_ARGB32_Premultiplied);
        thumbnail.fill(qRgb(200, 30, 30));
        const QImage kept = RecentCaptureRow::fittedThumbnail(thumbnail, each.scale);
        EXPECT_EQ(kept.size(), each.kept);
        EXPECT_EQ(kept.pixel(kept.width() / 2, kept.height() / 2), qRgb(200, 30, 30));
        // Drawn just where the thumbnail itself would be.
        const RecentCaptureRow::Fit original = RecentCaptureRow::fitThumbnail(each.pixels, each.scale);
        const RecentCaptureRow::Fit drawn = RecentCaptureRow::fitThumbnail(kept.size(), each.scale);
        EXPECT_NEAR(drawn.points.width(), original.points.width(), 0.01);
        EXPECT_NEAR(drawn.points.height(), original.points.height(), 0.01);
    }
    EXPECT_TRUE(RecentCaptureRow::fittedThumbnail(QImage(), 1).isNull());
}
