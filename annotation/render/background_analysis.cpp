// Background analysis for adaptive outlines and shadows: lightness tables built once, the constant-time
// rectangular dilation, and the one pass over the sampled pixels that gathers every statistic.
#include "annotation/render/background_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "annotation/render/buffer_limits.h"
#include "annotation/render/unit_curves.h"

namespace vantle::annotation {
namespace {

constexpr int kLightnessSteps = 4096;
constexpr int kHistogramBins = 101;

struct LightnessTables {
  std::array<float, 256> srgb_linear{};
  std::array<float, kLightnessSteps> lightness{};
};

double lightness_of_luminance(double y) {
  const double f = y > 0.008856452 ? std::cbrt(y) : 7.787037 * y + 0.13793103;
  // The rounded constants put black a hair below 0; L* is 0 to 100.
  return std::clamp(116.0 * f - 16.0, 0.0, 100.0);
}

LightnessTables build_tables() {
  LightnessTables tables;
  for (int v = 0; v < 256; ++v) {
    const double c = v / 255.0;
    tables.srgb_linear[v] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  for (int i = 0; i < kLightnessSteps; ++i) {
    tables.lightness[i] = static_cast<float>(lightness_of_luminance(i / 4095.0));
  }
  return tables;
}

// Thread-safe static initialisation is the one-time guard: the first caller builds, every other waits.
const LightnessTables& tables() {
  static const LightnessTables instance = build_tables();
  return instance;
}

float luminance(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& linear = tables().srgb_linear;
  return 0.2126f * linear[red] + 0.7152f * linear[green] + 0.0722f * linear[blue];
}

// Max filter of one row of n bytes, van Herk / Gil-Werman style: prefix and suffix maxima over blocks of
// 2r + 1 of the zero-padded row, so the cost per byte does not grow with r.
void dilate_row(std::uint8_t* line, std::int64_t n, std::int64_t r, std::vector<std::uint8_t>& padded,
                std::vector<std::uint8_t>& prefix, std::vector<std::uint8_t>& suffix) {
  const std::int64_t size = n + 2 * r;
  const std::int64_t block = 2 * r + 1;
  // Only the padding needs clearing: the row itself overwrites the rest.
  padded.resize(static_cast<std::size_t>(size));
  std::fill_n(padded.begin(), r, 0);
  std::fill_n(padded.begin() + r + n, r, 0);
  std::copy_n(line, n, padded.begin() + r);
  prefix.resize(static_cast<std::size_t>(size));
  suffix.resize(static_cast<std::size_t>(size));
  for (std::int64_t begin = 0; begin < size; begin += block) {
    const std::int64_t end = std::min(begin + block, size);
    prefix[begin] = padded[begin];
    for (std::int64_t i = begin + 1; i < end; ++i) prefix[i] = std::max(prefix[i - 1], padded[i]);
    suffix[end - 1] = padded[end - 1];
    for (std::int64_t i = end - 2; i >= begin; --i) suffix[i] = std::max(suffix[i + 1], padded[i]);
  }
  for (std::int64_t x = 0; x < n; ++x) line[x] = std::max(suffix[x], prefix[x + 2 * r]);
}

// Columns a vertical pass takes at once: its rows of that many bytes are read and combined whole, which
// keeps the pass on consecutive memory instead of striding down one column at a time.
constexpr std::int64_t kColumnStrip = 64;

// The vertical max filter of the columns [left, left + count) of a width × height mask: the same prefix and
// suffix maxima as a row, taken over strip rows, byte by byte.
void dilate_strip(std::uint8_t* mask, std::int64_t width, std::int64_t height, std::int64_t left,
                  std::int64_t count, std::int64_t r, std::vector<std::uint8_t>& padded,
                  std::vector<std::uint8_t>& prefix, std::vector<std::uint8_t>& suffix) {
  const std::int64_t size = height + 2 * r;
  const std::int64_t block = 2 * r + 1;
  const auto at = [](std::vector<std::uint8_t>& rows, std::int64_t i) { return rows.data() + i * kColumnStrip; };
  // Only the padding rows need clearing: the mask's rows overwrite the rest, and columns past `count` are
  // never written back.
  padded.resize(static_cast<std::size_t>(size * kColumnStrip));
  prefix.resize(padded.size());
  suffix.resize(padded.size());
  std::fill_n(padded.begin(), r * kColumnStrip, 0);
  std::fill_n(padded.begin() + (r + height) * kColumnStrip, r * kColumnStrip, 0);
  for (std::int64_t y = 0; y < height; ++y) std::copy_n(mask + y * width + left, count, at(padded, r + y));
  const auto combine = [](std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b) {
    for (std::int64_t c = 0; c < kColumnStrip; ++c) out[c] = std::max(a[c], b[c]);
  };
  for (std::int64_t begin = 0; begin < size; begin += block) {
    const std::int64_t end = std::min(begin + block, size);
    std::copy_n(at(padded, begin), kColumnStrip, at(prefix, begin));
    for (std::int64_t i = begin + 1; i < end; ++i) combine(at(prefix, i), at(prefix, i - 1), at(padded, i));
    std::copy_n(at(padded, end - 1), kColumnStrip, at(suffix, end - 1));
    for (std::int64_t i = end - 2; i >= begin; --i) combine(at(suffix, i), at(suffix, i + 1), at(padded, i));
  }
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* low = at(suffix, y);
    const std::uint8_t* high = at(prefix, y + 2 * r);
    std::uint8_t* out = mask + y * width + left;
    for (std::int64_t c = 0; c < count; ++c) out[c] = std::max(low[c], high[c]);
  }
}

struct Opponent {
  double a = 0.0;
  double b = 0.0;
  bool zero() const { return a == 0.0 && b == 0.0; }
  double length() const { return std::sqrt(a * a + b * b); }
};

Opponent opponent_of(double red, double green, double blue) {
  return {(red - green) / 255.0, ((red + green) / 2.0 - blue) / 255.0};
}


// Everything about the analysed colour that every pixel is compared with.
struct TargetColor {
  double lightness = 0.0;
  Opponent opponent;
  bool saturated = false;
};

TargetColor target_of(std::uint32_t rgba_word) {
  const int red = static_cast<int>(rgba_word & 0xFF);
  const int green = static_cast<int>((rgba_word >> 8) & 0xFF);
  const int blue = static_cast<int>((rgba_word >> 16) & 0xFF);
  TargetColor target;
  target.lightness = lightness_of(rgba_word);
  target.opponent = opponent_of(red, green, blue);
  const int chroma = std::max({red, green, blue}) - std::min({red, green, blue});
  target.saturated = !target.opponent.zero() && chroma >= 60;
  return target;
}

// The region of the image the mask covers and the pixels sampled in it.
struct SampleGrid {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::int64_t step = 1;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

std::int64_t first_multiple(std::int64_t from, std::int64_t step) { return (from + step - 1) / step * step; }

SampleGrid sample_grid(std::int32_t image_width, std::int32_t image_height, const MaskPlacement& mask,
                       std::int32_t step) {
  SampleGrid grid;
  grid.x0 = std::max<std::int64_t>(mask.left, 0);
  grid.y0 = std::max<std::int64_t>(mask.top, 0);
  grid.x1 = std::min<std::int64_t>(std::int64_t{mask.left} + std::int64_t{mask.width} * mask.scale, image_width);
  grid.y1 = std::min<std::int64_t>(std::int64_t{mask.top} + std::int64_t{mask.height} * mask.scale, image_height);
  if (step >= 2) {
    grid.step = step;
    grid.x0 = first_multiple(grid.x0, step);
    grid.y0 = first_multiple(grid.y0, step);
  }
  return grid;
}

class BackgroundScan {
 public:
  BackgroundScan(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t image_width,
                 std::int32_t image_height)
      : pixels_(pixels), row_bytes_(row_bytes), width_(image_width), height_(image_height) {}

  const std::uint8_t* pixel(std::int64_t x, std::int64_t y) const { return pixels_ + y * row_bytes_ + x * 4; }

  BackgroundStats run(const SampleGrid& grid, const MaskPlacement& mask, const TargetColor& target) const;

 private:
  const std::uint8_t* pixels_;
  std::int64_t row_bytes_;
  std::int64_t width_;
  std::int64_t height_;
};

// Lightness of every sampled pixel of a row and of its right and lower neighbours. With step 1 the
// neighbours are the next sample and the next row, so each pixel's lightness is worked out only once.
class SampledRow {
 public:
  SampledRow(const BackgroundScan& scan, const SampleGrid& grid, std::int64_t image_width, std::int64_t image_height)
      : scan_(scan), grid_(grid), width_(image_width), height_(image_height) {
    const auto count = static_cast<std::size_t>((grid.x1 - grid.x0 + grid.step - 1) / grid.step);
    self.resize(count);
    right.resize(count);
    below.resize(count);
  }

  void load(std::int64_t y) {
    const std::size_t n = self.size();
    if (grid_.step == 1 && loaded_ == y - 1) {
      self.swap(below);
    } else {
      for (std::size_t k = 0; k < n; ++k) self[k] = lightness(column(k), y);
    }
    for (std::size_t k = 0; k < n; ++k) {
      const std::int64_t x = column(k);
      if (grid_.step == 1 && k + 1 < n) {
        right[k] = self[k + 1];
      } else {
        right[k] = x + 1 < width_ ? lightness(x + 1, y) : 0.0f;
      }
      below[k] = y + 1 < height_ ? lightness(x, y + 1) : 0.0f;
    }
    loaded_ = y;
  }

  std::int64_t column(std::size_t k) const { return grid_.x0 + static_cast<std::int64_t>(k) * grid_.step; }

  std::vector<float> self, right, below;

 private:
  // A screenshot is mostly runs of one colour: the colour last worked out is remembered, so a run costs one
  // lightness and a comparison a pixel.
  float lightness(std::int64_t x, std::int64_t y) {
    const std::uint8_t* p = scan_.pixel(x, y);
    const std::uint32_t colour = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    if (colour != last_colour_) {
      last_colour_ = colour;
      last_lightness_ = pixel_lightness(p[0], p[1], p[2]);
    }
    return last_lightness_;
  }

  const BackgroundScan& scan_;
  const SampleGrid& grid_;
  std::int64_t width_;
  std::int64_t height_;
  std::int64_t loaded_ = -2;
  std::uint32_t last_colour_ = 0xFFFFFFFFu;  // no colour: only the low 24 bits are ever set
  float last_lightness_ = 0.0f;
};

// The mask byte under each sampled pixel: the cell column of every sampled x is worked out once, so a
// coarse mask costs no division per pixel.
class MaskCells {
 public:
  MaskCells(const MaskPlacement& mask, const SampleGrid& grid) : mask_(mask) {
    for (std::int64_t x = grid.x0; x < grid.x1; x += grid.step) columns_.push_back((x - mask.left) / mask.scale);
  }

  const std::uint8_t* row(std::int64_t y) const {
    return mask_.mask + (y - mask_.top) / mask_.scale * std::int64_t{mask_.width};
  }

  // The byte under the k-th sampled pixel of a row.
  std::uint8_t at(const std::uint8_t* row, std::size_t k) const { return row[columns_[k]]; }

 private:
  const MaskPlacement& mask_;
  std::vector<std::int64_t> columns_;
};

std::uint64_t coverage_sum(const SampleGrid& grid, const MaskCells& cells, std::size_t count) {
  std::uint64_t sum = 0;
  for (std::int64_t y = grid.y0; y < grid.y1; y += grid.step) {
    const std::uint8_t* row = cells.row(y);
    for (std::size_t k = 0; k < count; ++k) sum += cells.at(row, k);
  }
  return sum;
}

BackgroundStats BackgroundScan::run(const SampleGrid& grid, const MaskPlacement& mask,
                                    const TargetColor& target) const {
  std::array<std::uint64_t, kHistogramBins> histogram{};
  std::uint64_t sampled = 0;
  double sum_weight = 0.0, sum_mask = 0.0, sum_hue = 0.0, sum_x = 0.0, sum_y = 0.0;
  double sum_lightness = 0.0, weighted_count = 0.0;
  float lowest = 0.0f, highest = 0.0f;
  SampledRow row(*this, grid, width_, height_);
  const MaskCells cells(mask, grid);
  const bool masked = coverage_sum(grid, cells, row.self.size()) > 0;
  const double target_length = target.opponent.length();

  for (std::int64_t y = grid.y0; y < grid.y1; y += grid.step) {
    row.load(y);
    const std::uint8_t* mask_row = cells.row(y);
    for (std::size_t k = 0; k < row.self.size(); ++k) {
      const std::int64_t x = row.column(k);
      const float l = row.self[k];
      histogram[std::clamp(static_cast<int>(l + 0.5f), 0, 100)] += 1;
      ++sampled;
      const double m = masked ? cells.at(mask_row, k) : 1.0;
      if (m == 0.0) continue;

      const double similarity = 1.0 - std::fabs(l - target.lightness) / 35.0;
      const double w = std::max(similarity, 0.0) * m;
      sum_weight += w;
      sum_mask += m;
      if (similarity > 0.0 && target.saturated) {
        const std::uint8_t* p = pixel(x, y);
        const Opponent u = opponent_of(p[2], p[1], p[0]);
        if (!u.zero()) {
          const double cosine = (u.a * target.opponent.a + u.b * target.opponent.b) / (u.length() * target_length);
          const double k = clamp01((u.length() - 0.08) / 0.22);
          sum_hue += w * std::max(cosine, 0.0) * smoothstep(k);
        }
      }
      if (x + 1 < width_) sum_x += std::min(std::fabs(row.right[k] - l), 40.0f) * m;
      if (y + 1 < height_) sum_y += std::min(std::fabs(row.below[k] - l), 40.0f) * m;

      if (weighted_count == 0.0 || l < lowest) lowest = l;
      if (weighted_count == 0.0 || l > highest) highest = l;
      sum_lightness += l;
      weighted_count += 1.0;
    }
  }
  if (sampled == 0 || sum_mask <= 0.0) return {};

  BackgroundStats stats;
  stats.similar_share = static_cast<float>(sum_weight / sum_mask);
  stats.edge_density = static_cast<float>(std::min(sum_x, sum_y) / 40.0 / sum_mask);
  stats.hue_match = static_cast<float>(sum_hue / sum_mask);
  std::uint64_t below = 0;
  for (int bin = 0; bin < kHistogramBins; ++bin) {
    below += histogram[bin];
    if (4 * below >= 3 * sampled) {
      stats.light_p75 = static_cast<float>(bin);
      break;
    }
  }
  stats.min_lightness = lowest;
  stats.max_lightness = highest;
  stats.mean_lightness = static_cast<float>(sum_lightness / weighted_count);
  stats.masked = masked ? 1 : 0;
  stats.valid = 1;
  return stats;
}

}  // namespace

float lightness_of(std::uint32_t rgba_word) {
  const double y = luminance(rgba_word & 0xFF, (rgba_word >> 8) & 0xFF, (rgba_word >> 16) & 0xFF);
  return static_cast<float>(lightness_of_luminance(y));
}

float pixel_lightness(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  const float y = luminance(red, green, blue);
  const int index = std::min(static_cast<int>(y * 4095.0f + 0.5f), kLightnessSteps - 1);
  return tables().lightness[std::max(index, 0)];
}

void dilate_mask(std::uint8_t* mask, std::int32_t width, std::int32_t height, std::int32_t radius_x,
                 std::int32_t radius_y) {
  if (mask == nullptr || !raster_size_ok(width, height)) return;
  std::vector<std::uint8_t> padded, prefix, suffix;
  // A window wider than the line already covers all of it, so larger radii change nothing further.
  if (radius_x >= 1) {
    const std::int64_t r = std::min<std::int64_t>(radius_x, width);
    for (std::int64_t y = 0; y < height; ++y) dilate_row(mask + y * width, width, r, padded, prefix, suffix);
  }
  if (radius_y >= 1) {
    const std::int64_t r = std::min<std::int64_t>(radius_y, height);
    for (std::int64_t left = 0; left < width; left += kColumnStrip) {
      const std::int64_t count = std::min<std::int64_t>(kColumnStrip, width - left);
      dilate_strip(mask, width, height, left, count, r, padded, prefix, suffix);
    }
  }
}

BackgroundStats analyze_background(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t image_width,
                                   std::int32_t image_height, const MaskPlacement& mask, std::uint32_t rgba_word,
                                   std::int32_t step) {
  if (pixels == nullptr || mask.mask == nullptr || mask.scale < 1) return {};
  if (!raster_size_ok(image_width, image_height) || !raster_size_ok(mask.width, mask.height)) return {};
  if (!row_bytes_ok(row_bytes, image_width, 4)) return {};
  const SampleGrid grid = sample_grid(image_width, image_height, mask, step);
  if (grid.empty()) return {};
  const BackgroundScan scan(pixels, row_bytes, image_width, image_height);
  return scan.run(grid, mask, target_of(rgba_word));
}

}  // namespace vantle::annotation
