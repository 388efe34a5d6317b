// Coarse pixelation for secure redactions: every cell becomes the rounded average of the pixels it covers,
// so no detail smaller than a cell survives into the picture.
#pragma once

#include <cstdint>
#include <vector>

namespace vantle::annotation {

// One opaque average per cell: packed BGRA, width × height. Empty (0 × 0) when it could not be made.
struct PixelGrid {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Averages blue, green and red of packed BGRA pixels over cells of `cell` pixels (at least 1), counted by
// ceiling; alpha comes out 255. A missing, empty or oversized image gives the empty grid.
PixelGrid pixelate_coarse(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, float cell);

struct PixelBox {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Pixelates one box of `source` into the same box of `target` (both width × height with `row_bytes`):
// cell edges at round(j · cell) from the box's corner, the last cells cut at the box edge, each cell filled
// with the rounded average of its blue, green, red and alpha. The box is clamped to the image first.
void pixelate_box(const std::uint8_t* source, std::uint8_t* target, std::int64_t row_bytes, std::int32_t width,
                  std::int32_t height, PixelBox box, float cell);

}  // namespace vantle::annotation
