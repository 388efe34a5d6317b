// The few colours a secure redaction keeps of the region it hides: a weighted k-means over a colour
// histogram, with seeded jitter on the weights so that two regions of the same colours differ in texture.
#pragma once

#include <array>
#include <cstdint>

namespace vantle::annotation {

struct RedactionPalette {
  std::int32_t color_count = 0;                // 0 to 4
  std::array<std::uint32_t, 4> colors{};      // opaque 0xFFRRGGBB, dark to light
  std::array<float, 4> weights{};             // shares, summing to 1
  std::int32_t dominant = -1;                  // heaviest colour; -1 when none or after an edit

  bool operator==(const RedactionPalette&) const = default;
};

// Palette of the block [left, right) × [top, bottom) of premultiplied BGRA pixels. A block that is empty,
// starts left of or above the buffer, is wider than the raster limit or whose rows do not fit `row_bytes`
// gives the empty palette.
RedactionPalette analyze_palette(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t left,
                                 std::int32_t top, std::int32_t right, std::int32_t bottom, std::uint64_t seed);

// The palette without the colour nearest to `background` (0xFFRRGGBB), for round elements that must stand
// out from it. Fewer than two colours: unchanged.
RedactionPalette element_palette(const RedactionPalette& palette, std::uint32_t background);

// Squared RGB distance of two 0xRRGGBB words (alpha ignored).
std::int64_t color_distance_squared(std::uint32_t a, std::uint32_t b);

// Index of the palette colour nearest to `color` (first on ties); -1 for an empty palette.
std::int32_t nearest_palette_color(const RedactionPalette& palette, std::uint32_t color);

// The palette keeping only the colours whose `keep` flag is set, weights renormalised, dominant -1.
RedactionPalette palette_subset(const RedactionPalette& palette, const std::array<bool, 4>& keep);

}  // namespace vantle::annotation
