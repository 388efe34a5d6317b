// The engine-drawn arrow glyphs: their cache keys, one engine render per key, the capsule that stands in for a
// failed or impossible render (and caches nothing), and the arrowhead previews' minimum width.
#include "ArrowWidthGlyph.h"
#include "BlueprintPalette.h"
#include "StrokeWidthPicker.h"
#include "ToolbarTesting.h"

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include "TestApplication.h"

#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

int renders = 0;
std::vector<float> renderedStrokes;

uint8_t *countingRenderer(int32_t style, int32_t width, int32_t height, float stroke, uint32_t rgba, size_t *length)
{
    ++renders;
    renderedStrokes.push_back(stroke);
    return vantle_export_arrow_head_preview(style, width, height, stroke, rgba, length);
}

uint8_t *failingRenderer(int32_t, int32_t, int32_t, float, uint32_t, size_t *length)
{
    ++renders;
    *length = 0;
    return nullptr;
}

uint8_t *garbageRenderer(int32_t, int32_t, int32_t, float, uint32_t, size_t *length)
{
    ++renders;
    auto *bytes = static_cast<uint8_t *>(std::malloc(16));
    std::memset(bytes, 0x5A, 16);
    *length = 16;
    return bytes;
}

class ArrowWidthGlyphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ArrowWidthGlyph::clearCache();
        renders = 0;
        renderedStrokes.clear();
    }
    void TearDown() override { ArrowWidthGlyph::setPreviewRenderer(nullptr); }

    // The glyph painted into a 60 × 40 picture; its centre pixel.
    static QRgb paintCentre(const QSizeF &cell, double widthPt = 11)
    {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ArrowWidthGlyph::paint(painter, QRectF(image.rect()), ArrowHeadStyle::Sharp, widthPt, ink, cell, 3);
        painter.end();
        return image.pixel(30, 20);
    }

    static constexpr BPColor ink = BPColor::fromBytes(200, 40, 10);
};

}

TEST_F(ArrowWidthGlyphTest, cacheKeys)
{
    EXPECT_EQ(ArrowWidthGlyph::cacheKey(ArrowHeadStyle::Sharp, 3.0 * 4 / 11, ArrowWidthGlyph::colorWord({1, 1, 1, 1}),
                                        QSizeF(24, 22)),
              QStringLiteral("sharp 1.0909090909090908 4294967295 24.0x22.0"));
    EXPECT_EQ(ArrowWidthGlyph::cacheKey(ArrowHeadStyle::StealthSharp, 4, 0x102030FF, QSizeF(56.5, 30)),
              QStringLiteral("stealthSharp 4.0 270545151 56.5x30.0"));
    // Components are scaled and cut, never rounded; the ink's alpha never counts.
    EXPECT_EQ(ArrowWidthGlyph::colorWord({0.999, 0.5, 0.0, 0.2}), 0xFE7F00FFu);
    EXPECT_EQ(ArrowWidthGlyph::numberText(-2), QStringLiteral("-2.0"));
    EXPECT_EQ(ArrowWidthGlyph::numberText(0.1), QStringLiteral("0.1"));
}

TEST_F(ArrowWidthGlyphTest, oneEngineRenderPerKey)
{
    ArrowWidthGlyph::setPreviewRenderer(&countingRenderer);
    const std::optional<QImage> first = ArrowWidthGlyph::makeImage(ArrowHeadStyle::Stealth, 3, ink, QSizeF(24, 22));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), QSize(48, 44));
    EXPECT_EQ(first->devicePixelRatio(), 2);
    EXPECT_EQ(renderedStrokes, std::vector<float>{6});

    ArrowWidthGlyph::makeImage(ArrowHeadStyle::Stealth, 3, ink, QSizeF(24, 22));
    paintCentre(QSizeF(24, 22));
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(ArrowWidthGlyph::cachedImageCount(), 2);
    // Another ink is another picture.
    ArrowWidthGlyph::makeImage(ArrowHeadStyle::Stealth, 3, BlueprintPalette::light().txt, QSizeF(24, 22));
    EXPECT_EQ(renders, 3);
}

TEST_F(ArrowWidthGlyphTest, anEmptyCellDrawsTheCapsuleWithoutAskingTheEngine)
{
    ArrowWidthGlyph::setPreviewRenderer(&countingRenderer);
    // The capsule takes 0.7 of the cell's width: nothing to see in a zero-size cell, but no engine call either.
    EXPECT_EQ(qAlpha(paintCentre(QSizeF(0, 0))), 0);
    EXPECT_EQ(QColor::fromRgba(paintCentre(QSizeF(24, 0))), ink.toQColor());
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(ArrowWidthGlyph::cachedImageCount(), 0);
}

TEST_F(ArrowWidthGlyphTest, aFailedPreviewDrawsTheCapsuleAndTriesAgainNextTime)
{
    for (auto renderer : {&failingRenderer, &garbageRenderer}) {
        renders = 0;
        ArrowWidthGlyph::setPreviewRenderer(renderer);
        EXPECT_EQ(QColor::fromRgba(paintCentre(QSizeF(24, 22))), ink.toQColor());
        paintCentre(QSizeF(24, 22));
        EXPECT_EQ(renders, 2);
        EXPECT_EQ(ArrowWidthGlyph::cachedImageCount(), 0);
    }
}

TEST_F(ArrowWidthGlyphTest, arrowheadPreviewsDrawAtLeastASevenPointArrow)
{
    ArrowWidthGlyph::setPreviewRenderer(&countingRenderer);
    RecordingTools recording;
    recording.tools.setWidthIsArrow(true);
    recording.tools.setStrokeWidth(2);
    StrokeWidthPicker picker(recording.tools, recording.settings, 1.0, {});
    render(&picker);
    // Width cells: 4 × points / 11 each; arrowhead cells: 4 × 7 / 11 though "Small" is current. Pixels are twice.
    const float arrowhead = float(4.0 * 7 / 11 * 2);
    EXPECT_EQ(std::count(renderedStrokes.begin(), renderedStrokes.end(), arrowhead), 4);
}
