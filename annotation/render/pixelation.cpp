// Cell averaging shared by the coarse grid and the in-place box pixelation; cell edges are rounded half
// away from zero so cells of a fractional size differ by at most one pixel.
#include "annotation/render/pixelation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "annotation/render/buffer_limits.h"

namespace vantle::annotation {
namespace {

// Replaces cells of a BGRA image by their average, either as a small grid with one pixel per cell
// or back over a box at full size. Both entry points validate the raster, raise the cell size to
// at least 1 (also when it is not finite), turn cell indices into pixel spans through cell_edge
// and pass each span to cell_average. They differ at the far edge: the coarse grid fixes its cell
// count by ceiling and so makes each span hold a pixel, while the box loops stop at the first cell
// that would start at or past the edge.
double sanitized_cell(float cell) { return std::isfinite(cell) ? std::max(static_cast<double>(cell), 1.0) : 1.0; }

std::int64_t cell_edge(std::int64_t index, double cell) {
  // Multiplying the index, not adding up steps, keeps rounding errors from growing, and neighbours
  // share the same edge. A cell of 2.5 gives edges 0, 3, 5, 8.
  return static_cast<std::int64_t>(std::round(static_cast<double>(index) * cell));
}

struct Span {
  std::int64_t from = 0, to = 0;
};

// Span of coarse cell `index` over a length: never empty, the last cells hugging the end.
Span coarse_span(std::int64_t index, double cell, std::int64_t length) {
  // The clamps matter when rounding eats the last cell: length 5 and cell 4.6 make two cells, the
  // first is [0, 5), and the second starts at min(5, 4) = 4 and becomes [4, 5), reusing the last
  // pixel.
  const std::int64_t from = std::min(cell_edge(index, cell), length - 1);
  const std::int64_t to = std::min(std::max(std::min(cell_edge(index + 1, cell), length), from + 1), length);
  return {from, to};
}

// Rounded per-channel averages of the pixels of a rectangle.
std::array<std::uint8_t, 4> cell_average(const std::uint8_t* pixels, std::int64_t row_bytes, Span xs, Span ys) {
  std::array<std::uint64_t, 4> sums{};
  for (std::int64_t y = ys.from; y < ys.to; ++y) {
    const std::uint8_t* p = pixels + y * row_bytes + xs.from * 4;
    for (std::int64_t x = xs.from; x < xs.to; ++x, p += 4) {
      for (int c = 0; c < 4; ++c) sums[c] += p[c];
    }
  }
  const std::uint64_t n = static_cast<std::uint64_t>((xs.to - xs.from) * (ys.to - ys.from));
  std::array<std::uint8_t, 4> average{};
  // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. The spans must
  // not be empty, since n divides here.
  for (int c = 0; c < 4; ++c) average[c] = static_cast<std::uint8_t>((sums[c] + n / 2) / n);
  return average;
}

}  // namespace

PixelGrid pixelate_coarse(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, float cell) {
  PixelGrid grid;
  if (pixels == nullptr || !raster_size_ok(width, height)) return grid;
  const double size = sanitized_cell(cell);
  grid.width = static_cast<std::int32_t>(std::max(1.0, std::ceil(width / size)));
  grid.height = static_cast<std::int32_t>(std::max(1.0, std::ceil(height / size)));
  // The fill supplies the alpha of 255; the loop below overwrites just the three colour channels.
  grid.pixels.assign(static_cast<std::size_t>(grid.width) * grid.height * 4, 255);
  const std::int64_t row_bytes = std::int64_t{width} * 4;
  for (std::int32_t i = 0; i < grid.height; ++i) {
    const Span ys = coarse_span(i, size, height);
    for (std::int32_t j = 0; j < grid.width; ++j) {
      const auto average = cell_average(pixels, row_bytes, coarse_span(j, size, width), ys);
      std::uint8_t* out = &grid.pixels[(static_cast<std::size_t>(i) * grid.width + j) * 4];
      std::copy_n(average.begin(), 3, out);
    }
  }
  return grid;
}

void pixelate_box(const std::uint8_t* source, std::uint8_t* target, std::int64_t row_bytes, std::int32_t width,
                  std::int32_t height, PixelBox box, float cell) {
  if (source == nullptr || target == nullptr || !raster_size_ok(width, height) || !row_bytes_ok(row_bytes, width, 4)) {
    return;
  }
  // An empty or inverted box leaves left >= right or top >= bottom after clamping, so the loops do
  // not run and the target stays untouched.
  const std::int64_t left = std::clamp<std::int64_t>(box.left, 0, width);
  const std::int64_t right = std::clamp<std::int64_t>(box.right, 0, width);
  const std::int64_t top = std::clamp<std::int64_t>(box.top, 0, height);
  const std::int64_t bottom = std::clamp<std::int64_t>(box.bottom, 0, height);
  const double size = sanitized_cell(cell);
  for (std::int64_t i = 0; top + cell_edge(i, size) < bottom; ++i) {
    const Span ys{top + cell_edge(i, size), std::min(top + cell_edge(i + 1, size), bottom)};
    for (std::int64_t j = 0; left + cell_edge(j, size) < right; ++j) {
      const Span xs{left + cell_edge(j, size), std::min(left + cell_edge(j + 1, size), right)};
      // The average is complete before its cell is written and cells do not overlap, so source and
      // target may be the same buffer.
      const auto average = cell_average(source, row_bytes, xs, ys);
      for (std::int64_t y = ys.from; y < ys.to; ++y) {
        std::uint8_t* p = target + y * row_bytes + xs.from * 4;
        for (std::int64_t x = xs.from; x < xs.to; ++x, p += 4) std::copy_n(average.begin(), 4, p);
      }
    }
  }
}

}  // namespace vantle::annotation
