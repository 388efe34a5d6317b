// BMP files of palette indices whose palette is short: a pixel offset inside the headers, or pixels naming
// colours the palette does not have, are refused; a short palette that covers every pixel decodes, the same
// every time.
#include "annotation/image/image_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantle::annotation {
namespace {

using PaletteBmp = std::vector<uint8_t>;

// An 8-bit 4 × 3 BMP with the given palette (0x00RRGGBB each), pixel offset and indices (top row first).
PaletteBmp paletted_bmp(const std::vector<uint32_t>& palette, uint32_t pixel_offset,
                        const std::vector<uint8_t>& indices) {
  constexpr uint32_t kHeaders = 14 + 40;
  PaletteBmp out(kHeaders, 0);
  const auto put = [&out](size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put(10, pixel_offset);
  put(14, 40);
  put(18, 4);
  put(22, 3);
  out[26] = 1;
  out[28] = 8;
  put(46, uint32_t(palette.size()));
  for (const uint32_t colour : palette) out.insert(out.end(), {uint8_t(colour), uint8_t(colour >> 8),
                                                               uint8_t(colour >> 16), 0});
  // Bottom row first; 4 indices fill a row exactly.
  for (int row = 2; row >= 0; --row)
    out.insert(out.end(), indices.begin() + row * 4, indices.begin() + row * 4 + 4);
  put(2, uint32_t(out.size()));
  return out;
}

std::vector<uint32_t> sixteen_colours() {
  std::vector<uint32_t> palette;
  for (uint32_t i = 0; i < 16; ++i) palette.push_back(i * 0x0F0F0F);
  return palette;
}

TEST(BmpPalette, aPixelOffsetInsideTheHeadersOrIndicesPastThePaletteAreRefused) {
  const std::vector<uint8_t> within = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};
  const std::vector<uint8_t> past = {0, 1, 2, 3, 4, 5, 200, 7, 8, 9, 10, 15};
  const uint32_t after_palette = 54 + 16 * 4;
  const struct {
    const char* name;
    PaletteBmp bytes;
  } cases[] = {
      // 130 bytes: the file that decoded to a different picture each time.
      {"pixel offset 0", paletted_bmp(sixteen_colours(), 0, within)},
      {"pixel offset inside the info header", paletted_bmp(sixteen_colours(), 30, within)},
      {"no palette at all", paletted_bmp({}, 54, within)},
      {"an index past the 16 colours", paletted_bmp(sixteen_colours(), after_palette, past)},
  };
  ASSERT_EQ(cases[0].bytes.size(), 130u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_image_data(c.bytes.data(), c.bytes.size(), nullptr, nullptr));
  }
}

TEST(BmpPalette, aShortPaletteCoveringEveryPixelDecodesTheSameEachTime) {
  const std::vector<uint8_t> indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15};
  const PaletteBmp file = paletted_bmp(sixteen_colours(), 54 + 16 * 4, indices);
  int32_t width = 0, height = 0;
  const auto first = decode_image_data(file.data(), file.size(), &width, &height);
  const auto second = decode_image_data(file.data(), file.size(), nullptr, nullptr);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(*first, *second);
  ASSERT_EQ(width, 4);
  ASSERT_EQ(height, 3);
  for (size_t pixel = 0; pixel < indices.size(); ++pixel) {
    SCOPED_TRACE("pixel " + std::to_string(pixel));
    const uint8_t grey = uint8_t(indices[pixel] * 0x0F);
    EXPECT_EQ((*first)[pixel * 4 + 0], grey);
    EXPECT_EQ((*first)[pixel * 4 + 1], grey);
    EXPECT_EQ((*first)[pixel * 4 + 2], grey);
    EXPECT_EQ((*first)[pixel * 4 + 3], 255);
  }
}

}  // namespace
}  // namespace vantle::annotation
