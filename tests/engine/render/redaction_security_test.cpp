// A secure redaction must not carry the covered text: the synthetic picture is built only from the region's
// palette, its layout and the seed, so no run of the source's detail can reappear in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "annotation/random/splitmix64.h"
#include "annotation/render/pixelation.h"
#include "annotation/render/redaction_raster.h"
#include "annotation/render/redaction_layout.h"
#include "annotation/render/redaction_palette.h"
#include "annotation/render/redaction_texture.h"
#include "bgra_test_image.h"

namespace vantle::annotation {
namespace {

using testing::BgraImage;

constexpr std::uint32_t kFormPaper = 0xFFF4F4F0u;
constexpr std::uint32_t kFormInk = 0xFF1B1E22u;
constexpr std::uint32_t kEdge = 0xFF8C8E90u;  // the soft edge pixels of rendered glyphs
constexpr std::uint32_t kPanel = 0xFFC8D8F0u;  // a side panel, so the background has two tones

// Three lines of text-like strokes over paper and a side panel: each glyph a few random vertical and
// horizontal bars with soft ends.
BgraImage text_like_page(std::uint64_t seed) {
  BgraImage page(180, 72, kFormPaper);
  page.fill(120, 0, 180, 72, kPanel);
  SplitMix64 random(seed);
  for (int line = 0; line < 3; ++line) {
    const int top = 8 + 22 * line;
    for (int left = 6; left + 8 < page.width;) {
      const int width = 4 + static_cast<int>(random.next() % 5);
      page.fill(left, top, left + 2, top + 12, kFormInk);
      if (random.next() % 2 == 0) page.fill(left, top + 5, left + width, top + 7, kFormInk);
      if (random.next() % 2 == 0) page.fill(left + width - 2, top + 3, left + width, top + 12, kFormInk);
      page.set(left, top + 12, kEdge);
      page.set(left + width - 1, top + 2, kEdge);
      left += width + 2 + (random.next() % 6 == 0 ? 6 : 0);
    }
  }
  return page;
}

// The region redrawn as the secure style does for a region without text, blocks or elements: the coarse
// texture of the palette (without the layout's ink and block colours), stretched back over the region with
// nearest-neighbour sampling.
BgraImage redact(const BgraImage& source, std::uint64_t seed, float strength, bool use_layout = true) {
  const RedactionPalette palette =
      analyze_palette(source.data(), source.row_bytes(), 0, 0, source.width, source.height, seed);
  const RedactionLayout layout =
      find_redaction_layout(source.data(), source.row_bytes(), source.width, source.height, palette);
  const RedactionPalette colours = use_layout ? background_palette(palette, layout) : palette;
  const TexturePlan plan = plan_texture(seed, strength, static_cast<float>(source.width),
                                        static_cast<float>(source.height));
  const CoarseRedaction coarse = render_coarse_redaction(plan, colours, strength);
  const PixelGrid& grid = coarse.image;
  const double scale = coarse.document_pixels_per_pixel;

  BgraImage picture(source.width, source.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int gx = std::min(grid.width - 1, static_cast<int>(x / scale));
      const int gy = std::min(grid.height - 1, static_cast<int>(y / scale));
      const std::uint8_t* p = &grid.pixels[(static_cast<std::size_t>(gy) * grid.width + gx) * 4];
      picture.set(x, y, (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
    }
  }
  return picture;
}

// Windows of three pixels in a row where the source has detail (not all equal) and the picture shows
// exactly the same three pixels at the same place.
int copied_detail_runs(const BgraImage& source, const BgraImage& picture) {
  int copies = 0;
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x + 3 <= source.width; ++x) {
      const bool detail = source.at(x, y) != source.at(x + 1, y) || source.at(x + 1, y) != source.at(x + 2, y);
      if (!detail) continue;
      bool same = true;
      for (int k = 0; k < 3 && same; ++k) same = picture.at(x + k, y) == source.at(x + k, y);
      if (same) ++copies;
    }
  }
  return copies;
}

TEST(SecureRedaction, LayoutSeesTheTextLines) {
  const BgraImage page = text_like_page(11);
  const RedactionPalette palette = analyze_palette(page.data(), page.row_bytes(), 0, 0, page.width, page.height, 3);
  const RedactionLayout layout = find_redaction_layout(page.data(), page.row_bytes(), page.width, page.height, palette);
  EXPECT_EQ(layout.background, kFormPaper);
  EXPECT_EQ(layout.lines.size(), 3u);
}

TEST(SecureRedaction, NoRunOfTheCoveredTextSurvives) {
  for (const std::uint64_t seed : {1ull, 2ull, 0x5EEDull}) {
    for (const float strength : {2.0f, 8.0f, 16.0f}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " strength " << strength);
      const BgraImage page = text_like_page(seed * 31);
      const BgraImage picture = redact(page, seed, strength);
      EXPECT_EQ(copied_detail_runs(page, picture), 0);
      for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
          ASSERT_EQ(picture.at(x, y) >> 24, 0xFFu) << "opaque at " << x << "," << y;
          ASSERT_NE(picture.at(x, y), kFormInk) << "ink colour at " << x << "," << y;
        }
      }
    }
  }
}

TEST(SecureRedaction, TheCheckCatchesACopiedRow) {
  // The detector itself: a picture that copies one source row is caught.
  const BgraImage page = text_like_page(5);
  BgraImage picture = redact(page, 5, 8.0f);
  for (int x = 0; x < page.width; ++x) picture.set(x, 14, page.at(x, 14));
  EXPECT_GT(copied_detail_runs(page, picture), 0);
}

TEST(SecureRedaction, SameSeedAndPixelsGiveTheSamePicture) {
  const BgraImage page = text_like_page(9);
  const BgraImage first = redact(page, 77, 12.0f);
  EXPECT_EQ(redact(page, 77, 12.0f).pixels, first.pixels);
  EXPECT_NE(redact(page, 78, 12.0f).pixels, first.pixels);
}

TEST(SecureRedaction, PictureDependsOnTheColoursNotOnWhereTheyWere) {
  // Shuffling the region's pixels keeps its colours and their shares: the plain textured picture, built
  // from the palette and the seed alone, does not change.
  const BgraImage page = text_like_page(21);
  BgraImage shuffled = page;
  SplitMix64 random(4);
  const std::size_t count = static_cast<std::size_t>(page.width) * page.height;
  for (std::size_t i = count - 1; i > 0; --i) {
    const std::size_t j = random.next() % (i + 1);
    std::swap_ranges(&shuffled.pixels[i * 4], &shuffled.pixels[i * 4 + 4], &shuffled.pixels[j * 4]);
  }
  ASSERT_NE(shuffled.pixels, page.pixels);
  EXPECT_EQ(redact(shuffled, 8, 10.0f, false).pixels, redact(page, 8, 10.0f, false).pixels);
}

}  // namespace
}  // namespace vantle::annotation
