// Drawing shaped text with cairo: glyph placement, sub-pixel positions and colour emoji.
#include "annotation/render/text_blob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantle::annotation {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

struct Pixel {
  int red, green, blue, alpha;
};

Pixel pixel_at(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t word;
  std::copy_n(row + 4 * x, 4, reinterpret_cast<unsigned char*>(&word));
  return {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF), int(word >> 24)};
}

TextBlob blob_of(const std::u16string& text, const char* family, float size) {
  auto blob = make_text_blob(shape_text(text.data(), text.size(), family, size), size);
  EXPECT_TRUE(blob.has_value());
  return blob ? std::move(*blob) : TextBlob{};
}

// White 80 x 60 canvas; the text is drawn with the baseline at y 45 in the given source.
Surface draw(const TextBlob& blob, double x, double red, double green, double blue, double alpha) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 80, 60), cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgba(cr, red, green, blue, alpha);
  fill_text_blob(cr, blob, x, 45);
  cairo_destroy(cr);
  return surface;
}

// Horizontal centre of the ink (darkness of the red channel) over the whole canvas.
double ink_centre(cairo_surface_t* surface) {
  double weighted = 0, total = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      const double ink = 255 - pixel_at(surface, x, y).red;
      weighted += ink * x;
      total += ink;
    }
  }
  return total > 0 ? weighted / total : -1;
}

// The strongest yellow of the canvas: red minus blue.
int most_yellow(cairo_surface_t* surface) {
  int best = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      const Pixel p = pixel_at(surface, x, y);
      best = std::max(best, p.red - p.blue);
    }
  }
  return best;
}

TEST(TextBlob, NoRunsGiveNoBlob) {
  EXPECT_FALSE(make_text_blob(shape_text(u"", 0, nullptr, 20), 20).has_value());
}

TEST(TextBlob, RunsKeepTheShapedGlyphsAndPositions) {
  const std::u16string text = u"a\u4E2D\U0001F600";
  const ShapedText shaped = shape_text(text.data(), text.size(), nullptr, 24);
  const auto blob = make_text_blob(shaped, 24);
  ASSERT_TRUE(blob.has_value());
  ASSERT_EQ(blob->runs.size(), shaped.runs.size());
  for (size_t r = 0; r < shaped.runs.size(); ++r) {
    SCOPED_TRACE(r);
    const TextBlobRun& run = blob->runs[r];
    EXPECT_EQ(run.color, shaped.runs[r].typeface->is_color());
    EXPECT_EQ(run.font.face(), shaped.runs[r].typeface);
    ASSERT_EQ(run.glyphs.size(), shaped.runs[r].glyphs.size());
    for (size_t g = 0; g < run.glyphs.size(); ++g) {
      EXPECT_EQ(run.glyphs[g].index, shaped.runs[r].glyphs[g]);
      EXPECT_EQ(run.glyphs[g].x, shaped.runs[r].positions[g]);
      EXPECT_EQ(run.glyphs[g].y, 0);
    }
  }
  EXPECT_TRUE(blob->runs.back().color);
}

TEST(TextBlob, FillsTheGlyphsInTheSource) {
  const Surface surface = draw(blob_of(u"I", "Arial", 40), 10, 0, 0, 0, 1);
  // Liberation Sans's I: a stem about 5 px wide from x 10 + 3.6, cap height about 29 px.
  EXPECT_LT(pixel_at(surface.get(), 16, 30).red, 40) << "inside the stem";
  EXPECT_EQ(pixel_at(surface.get(), 16, 10).red, 255) << "above the cap height";
  EXPECT_EQ(pixel_at(surface.get(), 40, 30).red, 255) << "beside the letter";
}

TEST(TextBlob, KeepsSubPixelPositions) {
  const TextBlob blob = blob_of(u"I", "Arial", 40);
  const Surface whole = draw(blob, 10, 0, 0, 0, 1);
  const Surface half = draw(blob, 10.5, 0, 0, 0, 1);
  EXPECT_NEAR(ink_centre(half.get()) - ink_centre(whole.get()), 0.5, 0.05);
}

TEST(TextBlob, EmojiKeepItsColoursUnderTheSourcesAlpha) {
  const TextBlob blob = blob_of(u"\U0001F600", nullptr, 40);
  ASSERT_EQ(blob.runs.size(), 1u);
  ASSERT_TRUE(blob.runs[0].color);
  const Surface opaque = draw(blob, 10, 0, 0, 0, 1);
  const Surface translucent = draw(blob, 10, 0, 0, 0, 0.5);
  const int full = most_yellow(opaque.get());
  EXPECT_GT(full, 150) << "a yellow face, although the source is black";
  EXPECT_NEAR(most_yellow(translucent.get()), full / 2.0, 8);
}

TEST(TextBlob, PathHoldsOnlyOutlineRuns) {
  struct Case {
    const char* name;
    std::u16string text;
    bool has_path;
  } cases[] = {
      {"latin", u"Hi", true},
      {"emoji only", u"\U0001F600", false},
  };
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8), cairo_surface_destroy);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cairo_t* cr = cairo_create(surface.get());
    append_text_blob_path(cr, blob_of(c.text, nullptr, 20), 0, 20);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2 > x1 && y2 > y1, c.has_path);
    cairo_destroy(cr);
  }
}

// Where an emoji sits after other text: its box starts at its own pen position, not at the text's.
TEST(TextBlob, GlyphBoxOfARunStartsAtItsFirstGlyph) {
  const TextBlob blob = blob_of(u"ab\U0001F600", nullptr, 40);
  ASSERT_EQ(blob.runs.size(), 2u);
  const TextBlobRun& emoji = blob.runs[1];
  ASSERT_TRUE(emoji.color);
  const std::optional<GlyphBox> box = glyph_box(emoji, 10, 45);
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->x0, 10 + emoji.glyphs.front().x, 4) << "the emoji's left side bearing is small";
  EXPECT_GT(box->x1 - box->x0, 30);
  EXPECT_LT(box->y0, 45);
  EXPECT_GT(box->y1, 45 - 40);
}

// A colour glyph far below a pixel draws nothing, and cairo cannot always render one that small: it is
// skipped and the canvas stays drawable.
TEST(TextBlob, EmojiFarBelowAPixelIsSkipped) {
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40), cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  fill_text_blob(cr, blob_of(u"\U0001F600", nullptr, 0.001f), 12, 6);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  EXPECT_EQ(pixel_at(surface.get(), 5, 5).red, 0) << "later drawing still lands";
  EXPECT_EQ(pixel_at(surface.get(), 20, 20).red, 255);
}

// Squashed to a millionth of a pixel's height under a matrix whose area scale is still ordinary, the
// emoji cannot be rendered: only its own layer fails, the target keeps drawing.
TEST(TextBlob, ColourGlyphThatCannotBeRenderedFailsOnlyItself) {
  const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40), cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_save(cr);
  cairo_scale(cr, 10000, 0.000001);
  cairo_set_source_rgb(cr, 0, 0, 0);
  ::testing::internal::CaptureStderr();
  fill_text_blob(cr, blob_of(u"\U0001F600", nullptr, 1), 0, 0.5);
  const std::string log = ::testing::internal::GetCapturedStderr();
  cairo_restore(cr);
  EXPECT_NE(log.find("colour glyph"), std::string::npos) << "the failure is logged: " << log;
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, 10, 10);
  cairo_fill(cr);
  cairo_destroy(cr);
  EXPECT_EQ(pixel_at(surface.get(), 5, 5).red, 0);
}

}  // namespace
}  // namespace vantle::annotation
