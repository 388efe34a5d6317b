// Image filters over float planes: a true Gaussian kernel for small sigma, three box passes (the classic
// 3·sqrt(2π)/4 box size) for large sigma, so the cost does not grow with the blur. A shadow's layer is mostly
// transparent (the inside of an outlined shape, the margin around it), so the box passes skip stretches whose
// window holds nothing: their sums are exactly zero, and so is what they write, as the full loops would.
#include "annotation/render/image_filters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "annotation/render/buffer_limits.h"

namespace vantle::annotation {
namespace {

// Below this sigma three boxes approximate a Gaussian poorly, so the kernel is applied directly.
constexpr float kBoxBlurMinimumSigma = 2.0f;
// A box longer than twice the largest raster averages mostly transparent pixels; capping it keeps sums sane.
constexpr std::int64_t kMaxBoxSize = 2 * kMaxRasterSide + 1;

// Plane storage is kept per thread between filters: a frame's shadows reuse the last frame's memory rather than
// fault in fresh pages, which on a large layer costs more than the blur. Only this much is kept.
constexpr std::size_t kPooledFloats = std::size_t{8} << 20;

class PlanePool {
 public:
  // Storage for at least size floats, the first size of them zero when asked. The smallest kept vector that
  // holds them is reused; else one twice as long is made (up to what is kept), so a shape growing frame by frame
  // (a drag) grows its planes in a few steps rather than faulting in fresh ones every frame. A vector may be
  // longer than asked.
  std::vector<float> take(std::size_t size, bool zeroed) {
    auto best = free_.end();
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if (it->size() >= size && (best == free_.end() || it->size() < best->size())) best = it;
    }
    if (best == free_.end()) return std::vector<float>(std::max(size, std::min(2 * size, kPooledFloats)));
    std::vector<float> values = std::move(*best);
    free_.erase(best);
    kept_ -= values.size();
    if (zeroed) std::fill_n(values.begin(), size, 0.0f);
    return values;
  }
  void give(std::vector<float>&& values) {
    if (values.empty() || values.size() > kPooledFloats) return;
    // The smallest kept vectors make room for a larger one: the larger serves every smaller plane too.
    while (kept_ + values.size() > kPooledFloats) {
      const auto smallest = std::min_element(free_.begin(), free_.end(),
                                             [](const auto& a, const auto& b) { return a.size() < b.size(); });
      kept_ -= smallest->size();
      free_.erase(smallest);
    }
    kept_ += values.size();
    free_.push_back(std::move(values));
  }

 private:
  std::vector<std::vector<float>> free_;
  std::size_t kept_ = 0;
};

PlanePool& plane_pool() {
  thread_local PlanePool pool;
  return pool;
}

struct FloatPlane {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::vector<float> values;

  // Zero unless `zeroed` is false, for a plane whose every value is written before it is read.
  FloatPlane(std::int64_t w, std::int64_t h, bool zeroed = true)
      : width(w), height(h), values(plane_pool().take(static_cast<std::size_t>(w * h), zeroed)) {}
  FloatPlane(FloatPlane&&) noexcept = default;
  FloatPlane& operator=(FloatPlane&&) = delete;
  ~FloatPlane() { plane_pool().give(std::move(values)); }
  float& at(std::int64_t x, std::int64_t y) { return values[static_cast<std::size_t>(y * width + x)]; }
  const float* row(std::int64_t y) const { return &values[static_cast<std::size_t>(y * width)]; }
};

bool all_zero(const float* values, std::int64_t count) {
  bool zero = true;
  for (std::int64_t i = 0; i < count; ++i) zero &= values[i] == 0.0f;
  return zero;
}

// The first index from `from` on whose value is not zero, or n.
std::int64_t next_nonzero(const float* values, std::int64_t from, std::int64_t n) {
  constexpr std::int64_t kBlock = 16;
  while (from + kBlock <= n && all_zero(values + from, kBlock)) from += kBlock;
  while (from < n && values[from] == 0.0f) ++from;
  return from;
}

// One moving average over a line, window [i − left, i + right], zeros outside the line. Values are never
// negative and their sums are exact in doubles, so a sum of zero means an empty window: the stretch up to the
// next value enters the window is written as zeros at once.
void box_line(const std::vector<float>& source, std::vector<float>& target, std::int64_t left, std::int64_t right) {
  const std::int64_t n = static_cast<std::int64_t>(source.size());
  const double scale = 1.0 / static_cast<double>(left + right + 1);
  double sum = 0.0;
  for (std::int64_t j = 0; j <= std::min(right, n - 1); ++j) sum += source[j];
  for (std::int64_t i = 0; i < n; ++i) {
    if (sum == 0.0 && i + right + 1 < n) {
      // The step at `resume` is the one that takes the next value in.
      const std::int64_t resume = next_nonzero(source.data(), i + right + 1, n) - right - 1;
      if (resume > i) {
        std::fill(target.begin() + i, target.begin() + std::min(resume, n), 0.0f);
        i = resume;
        if (i >= n) break;
      }
    }
    target[i] = static_cast<float>(sum * scale);
    if (i + right + 1 < n) sum += source[i + right + 1];
    if (i - left >= 0) sum -= source[i - left];
  }
}

// The kernel's weighted sum over a line, zeros outside it. Where the kernel's window holds only zeros the sum is
// zero, so such stretches are written as zeros at once; the other sums run as they would densely.
void kernel_line(const std::vector<float>& source, std::vector<float>& target, const std::vector<float>& kernel) {
  const std::int64_t n = static_cast<std::int64_t>(source.size());
  const std::int64_t radius = static_cast<std::int64_t>(kernel.size()) / 2;
  std::int64_t next = -1;  // the first value not zero at or after the window's start, once looked up
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t from = std::max<std::int64_t>(0, i - radius);
    if (next < from) next = next_nonzero(source.data(), from, n);
    if (next > i + radius) {
      // Empty up to the step whose window takes `next` in.
      const std::int64_t resume = std::min(next - radius, n);
      std::fill(target.begin() + i, target.begin() + resume, 0.0f);
      i = resume - 1;
      continue;
    }
    double sum = 0.0;
    const std::int64_t to = std::min<std::int64_t>(n - 1, i + radius);
    for (std::int64_t j = from; j <= to; ++j) sum += source[j] * kernel[j - i + radius];
    target[i] = static_cast<float>(sum);
  }
}

std::vector<float> gaussian_kernel(float sigma) {
  const std::int64_t radius = static_cast<std::int64_t>(std::ceil(3.0 * sigma));
  std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
  double total = 0.0;
  for (std::int64_t i = -radius; i <= radius; ++i) {
    const double weight = std::exp(-(static_cast<double>(i) * i) / (2.0 * sigma * sigma));
    kernel[i + radius] = static_cast<float>(weight);
    total += weight;
  }
  for (float& weight : kernel) weight = static_cast<float>(weight / total);
  return kernel;
}

// How a Gaussian of one sigma is applied along one direction: a kernel, or box passes (left and right
// reach of each window).
struct BlurRecipe {
  std::vector<float> kernel;
  std::vector<std::pair<std::int64_t, std::int64_t>> boxes;
};

BlurRecipe recipe_for(float sigma) {
  BlurRecipe recipe;
  if (sigma < kBoxBlurMinimumSigma) {
    recipe.kernel = gaussian_kernel(sigma);
    return recipe;
  }
  const double d = std::floor(sigma * 3.0 * std::sqrt(2.0 * std::numbers::pi) / 4.0 + 0.5);
  const std::int64_t box = std::min<std::int64_t>(static_cast<std::int64_t>(d), kMaxBoxSize);
  const std::int64_t half = box / 2;
  if (box % 2 == 1) {
    recipe.boxes.assign(3, {half, half});
  } else {
    // An even box has no centre: two passes leaning opposite ways and one of d + 1 keep the result centred.
    recipe.boxes = {{half, half - 1}, {half - 1, half}, {half, half}};
  }
  return recipe;
}

void blur_rows(FloatPlane& plane, const BlurRecipe& recipe) {
  std::vector<float> line(static_cast<std::size_t>(plane.width)), scratch(line.size());
  for (std::int64_t y = 0; y < plane.height; ++y) {
    // Every pass leaves an empty row empty.
    if (all_zero(plane.row(y), plane.width)) continue;
    std::copy_n(&plane.at(0, y), plane.width, line.begin());
    if (recipe.boxes.empty()) {
      kernel_line(line, scratch, recipe.kernel);
      line.swap(scratch);
    }
    for (const auto& [left, right] : recipe.boxes) {
      box_line(line, scratch, left, right);
      line.swap(scratch);
    }
    std::copy_n(line.begin(), plane.width, &plane.at(0, y));
  }
}

// Columns are summed a strip of kStrip at a time, with a count of the rows in the window that hold anything in
// the strip: while it is zero the window's sums are zero, and the rows are written as zeros without summing.
constexpr std::int64_t kStrip = 64;

// Which strips of which rows hold a value other than zero, for the vertical passes.
class OccupiedStrips {
 public:
  explicit OccupiedStrips(const FloatPlane& plane)
      : strips_((plane.width + kStrip - 1) / kStrip), occupied_(static_cast<std::size_t>(plane.height * strips_)) {
    for (std::int64_t y = 0; y < plane.height; ++y) {
      for (std::int64_t strip = 0; strip < strips_; ++strip) {
        const std::int64_t x0 = strip * kStrip;
        const std::int64_t count = std::min(kStrip, plane.width - x0);
        occupied_[static_cast<std::size_t>(y * strips_ + strip)] = all_zero(plane.row(y) + x0, count) ? 0 : 1;
      }
    }
  }

  std::int64_t strips() const { return strips_; }
  bool filled(std::int64_t y, std::int64_t strip) const {
    return occupied_[static_cast<std::size_t>(y * strips_ + strip)] != 0;
  }

 private:
  std::int64_t strips_;
  std::vector<std::uint8_t> occupied_;
};

// The vertical passes run over rows of a strip at once, so memory is read row after row rather than down
// columns; the sums are taken in the same order as along a row, so both directions blur alike.
void box_columns(const FloatPlane& source, FloatPlane& target, std::int64_t left, std::int64_t right) {
  const std::int64_t w = source.width, n = source.height;
  const double scale = 1.0 / static_cast<double>(left + right + 1);
  const OccupiedStrips occupied(source);
  double sum[kStrip];
  for (std::int64_t strip = 0; strip < occupied.strips(); ++strip) {
    const std::int64_t x0 = strip * kStrip;
    const std::int64_t count = std::min(kStrip, w - x0);
    const auto filled = [&](std::int64_t y) { return occupied.filled(y, strip); };
    const auto row = [&](std::int64_t y) { return source.row(y) + x0; };
    std::fill_n(sum, count, 0.0);
    std::int64_t rows_in_window = 0;
    for (std::int64_t j = 0; j <= std::min(right, n - 1); ++j) {
      if (!filled(j)) continue;
      ++rows_in_window;
      for (std::int64_t x = 0; x < count; ++x) sum[x] += row(j)[x];
    }
    for (std::int64_t i = 0; i < n; ++i) {
      float* out = &target.values[static_cast<std::size_t>(i * w + x0)];
      if (rows_in_window == 0) {
        std::fill_n(out, count, 0.0f);
      } else {
        for (std::int64_t x = 0; x < count; ++x) out[x] = static_cast<float>(sum[x] * scale);
      }
      if (i + right + 1 < n && filled(i + right + 1)) {
        ++rows_in_window;
        for (std::int64_t x = 0; x < count; ++x) sum[x] += row(i + right + 1)[x];
      }
      if (i - left >= 0 && filled(i - left)) {
        --rows_in_window;
        for (std::int64_t x = 0; x < count; ++x) sum[x] -= row(i - left)[x];
      }
    }
  }
}

// The kernel down the columns, a strip at a time like the boxes: rows that hold nothing in the strip add
// nothing to a sum, so they are passed over, and a window without any gives zeros.
void kernel_columns(const FloatPlane& source, FloatPlane& target, const std::vector<float>& kernel) {
  const std::int64_t w = source.width, n = source.height;
  const std::int64_t radius = static_cast<std::int64_t>(kernel.size()) / 2;
  const OccupiedStrips occupied(source);
  double sum[kStrip];
  for (std::int64_t strip = 0; strip < occupied.strips(); ++strip) {
    const std::int64_t x0 = strip * kStrip;
    const std::int64_t count = std::min(kStrip, w - x0);
    const auto filled = [&](std::int64_t y) { return occupied.filled(y, strip); };
    std::int64_t rows_in_window = 0;
    for (std::int64_t j = 0; j <= std::min(radius, n - 1); ++j) rows_in_window += filled(j) ? 1 : 0;
    for (std::int64_t i = 0; i < n; ++i) {
      float* out = &target.values[static_cast<std::size_t>(i * w + x0)];
      if (rows_in_window == 0) {
        std::fill_n(out, count, 0.0f);
      } else {
        std::fill_n(sum, count, 0.0);
        for (std::int64_t j = std::max<std::int64_t>(0, i - radius); j <= std::min(n - 1, i + radius); ++j) {
          if (!filled(j)) continue;
          const float weight = kernel[j - i + radius];
          const float* in = source.row(j) + x0;
          for (std::int64_t x = 0; x < count; ++x) sum[x] += in[x] * weight;
        }
        for (std::int64_t x = 0; x < count; ++x) out[x] = static_cast<float>(sum[x]);
      }
      if (i + radius + 1 < n && filled(i + radius + 1)) ++rows_in_window;
      if (i - radius >= 0 && filled(i - radius)) --rows_in_window;
    }
  }
}

void blur_columns(FloatPlane& plane, const BlurRecipe& recipe) {
  FloatPlane scratch(plane.width, plane.height, false);
  if (recipe.boxes.empty()) {
    kernel_columns(plane, scratch, recipe.kernel);
    plane.values.swap(scratch.values);
  }
  for (const auto& [left, right] : recipe.boxes) {
    box_columns(plane, scratch, left, right);
    plane.values.swap(scratch.values);
  }
}

bool sigma_ok(float sigma) { return std::isfinite(sigma); }

void blur_plane(FloatPlane& plane, float sigma_x, float sigma_y) {
  if (sigma_x > 0.0f) blur_rows(plane, recipe_for(sigma_x));
  if (sigma_y > 0.0f) blur_columns(plane, recipe_for(sigma_y));
}

// Values are never negative here, so adding a half and truncating rounds halves up, like lround, but fast.
std::uint8_t to_byte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

// Copies byte `channel` of every pixel (`bytes_per_pixel` apart) into a plane, or back out of it.
FloatPlane read_channel(const std::uint8_t* pixels, std::int64_t width, std::int64_t height, std::int64_t stride,
                        int bytes_per_pixel, int channel) {
  FloatPlane plane(width, height, false);
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + y * stride;
    for (std::int64_t x = 0; x < width; ++x) plane.at(x, y) = row[x * bytes_per_pixel + channel];
  }
  return plane;
}

void write_channel(FloatPlane& plane, std::uint8_t* pixels, std::int64_t stride, int bytes_per_pixel, int channel) {
  for (std::int64_t y = 0; y < plane.height; ++y) {
    std::uint8_t* row = pixels + y * stride;
    for (std::int64_t x = 0; x < plane.width; ++x) row[x * bytes_per_pixel + channel] = to_byte(plane.at(x, y));
  }
}

bool raster_ok(const std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
               int bytes_per_pixel) {
  return pixels != nullptr && raster_size_ok(width, height) && row_bytes_ok(stride, width, bytes_per_pixel);
}

// Rounding can leave a blurred colour a step above its alpha; a premultiplied pixel must not.
void clamp_premultiplied(std::uint8_t* pixels, std::int64_t width, std::int64_t height, std::int64_t stride) {
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* p = pixels + y * stride;
    for (std::int64_t x = 0; x < width; ++x, p += 4) {
      for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
    }
  }
}

// The layer's alpha moved by (dx, dy), sampled bilinearly, transparent outside the layer. Each source row is
// moved across once, and each output row blends the two it lies between: the same sums, in the same order, as
// sampling the four pixels around every output pixel.
FloatPlane shifted_alpha(const std::uint8_t* pixels, std::int64_t width, std::int64_t height, std::int64_t stride,
                         float dx, float dy) {
  FloatPlane plane(width, height);
  const double fx_floor = std::floor(static_cast<double>(dx));
  const double fy_floor = std::floor(static_cast<double>(dy));
  const float fx = static_cast<float>(dx - fx_floor);
  const float fy = static_cast<float>(dy - fy_floor);
  const std::int64_t ix = static_cast<std::int64_t>(std::clamp(fx_floor, -2.0 * width, 2.0 * width));
  const std::int64_t iy = static_cast<std::int64_t>(std::clamp(fy_floor, -2.0 * height, 2.0 * height));
  // Output (x, y) reads the source at (x − dx, y − dy), between source pixels sx − 1 and sx, where sx = x − ix.
  // Source row sy moved across, or false when it lies outside the layer or holds no alpha (it moves to zeros).
  const auto moved_row = [&](std::int64_t sy, std::vector<float>& out) {
    if (sy < 0 || sy >= height) return false;
    const std::uint8_t* row = pixels + sy * stride;
    std::uint8_t any = 0;
    for (std::int64_t x = 0; x < width; ++x) any |= row[x * 4 + 3];
    if (any == 0) return false;
    const auto alpha_at = [&](std::int64_t x) -> float { return x < 0 || x >= width ? 0.0f : row[x * 4 + 3]; };
    for (std::int64_t x = 0; x < width; ++x) out[x] = alpha_at(x - ix - 1) * fx + alpha_at(x - ix) * (1.0f - fx);
    return true;
  };
  std::vector<float> above(static_cast<std::size_t>(width)), below(above.size());
  bool above_inked = moved_row(-iy - 1, above);
  for (std::int64_t y = 0; y < height; ++y) {
    const bool below_inked = moved_row(y - iy, below);
    // A row between two that hold nothing stays zero, as the plane starts.
    if (above_inked || below_inked) {
      if (!above_inked) std::fill(above.begin(), above.end(), 0.0f);
      if (!below_inked) std::fill(below.begin(), below.end(), 0.0f);
      float* out = &plane.at(0, y);
      for (std::int64_t x = 0; x < width; ++x) out[x] = above[x] * fy + below[x] * (1.0f - fy);
    }
    above.swap(below);
    above_inked = below_inked;
  }
  return plane;
}

}  // namespace

std::int32_t blur_extent(float sigma) {
  if (!(sigma > 0.0f) || !std::isfinite(sigma)) return 0;
  return static_cast<std::int32_t>(std::min(std::ceil(3.0 * sigma), static_cast<double>(kMaxRasterSide)));
}

bool gaussian_blur_a8(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                      float sigma_x, float sigma_y) {
  if (!raster_ok(pixels, width, height, stride, 1) || !sigma_ok(sigma_x) || !sigma_ok(sigma_y)) return false;
  FloatPlane plane = read_channel(pixels, width, height, stride, 1, 0);
  blur_plane(plane, sigma_x, sigma_y);
  write_channel(plane, pixels, stride, 1, 0);
  return true;
}

bool gaussian_blur_argb32(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                          float sigma_x, float sigma_y) {
  if (!raster_ok(pixels, width, height, stride, 4) || !sigma_ok(sigma_x) || !sigma_ok(sigma_y)) return false;
  for (int channel = 0; channel < 4; ++channel) {
    FloatPlane plane = read_channel(pixels, width, height, stride, 4, channel);
    blur_plane(plane, sigma_x, sigma_y);
    write_channel(plane, pixels, stride, 4, channel);
  }
  clamp_premultiplied(pixels, width, height, stride);
  return true;
}

ColorMatrix ColorMatrix::identity() {
  ColorMatrix matrix;
  for (int i = 0; i < 4; ++i) matrix.values[i * 5 + i] = 1.0f;
  return matrix;
}

ColorMatrix ColorMatrix::alpha_scale(float factor) {
  ColorMatrix matrix = identity();
  matrix.values[18] = factor;
  return matrix;
}

bool apply_color_matrix(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                        const ColorMatrix& matrix) {
  if (!raster_ok(pixels, width, height, stride, 4)) return false;
  const auto& m = matrix.values;
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* p = pixels + y * stride;
    for (std::int64_t x = 0; x < width; ++x, p += 4) {
      const float alpha = p[3] / 255.0f;
      const float unpremultiply = alpha > 0.0f ? 1.0f / (255.0f * alpha) : 0.0f;
      const float in[4] = {p[2] * unpremultiply, p[1] * unpremultiply, p[0] * unpremultiply, alpha};
      float out[4];
      for (int row = 0; row < 4; ++row) {
        const float* r = &m[row * 5];
        out[row] = std::clamp(r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4], 0.0f, 1.0f);
      }
      const float a = out[3] * 255.0f;
      p[3] = to_byte(a);
      p[2] = std::min(to_byte(out[0] * a), p[3]);
      p[1] = std::min(to_byte(out[1] * a), p[3]);
      p[0] = std::min(to_byte(out[2] * a), p[3]);
    }
  }
  return true;
}

bool apply_drop_shadow(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                       const DropShadow& shadow, DropShadowMode mode) {
  if (!raster_ok(pixels, width, height, stride, 4) || !sigma_ok(shadow.sigma) || !std::isfinite(shadow.dx) ||
      !std::isfinite(shadow.dy)) {
    return false;
  }
  FloatPlane coverage = shifted_alpha(pixels, width, height, stride, shadow.dx, shadow.dy);
  blur_plane(coverage, shadow.sigma, shadow.sigma);

  const float shadow_alpha = static_cast<float>(shadow.color >> 24) / 255.0f;
  const float tint[4] = {static_cast<float>(shadow.color & 0xFF) * shadow_alpha,
                         static_cast<float>((shadow.color >> 8) & 0xFF) * shadow_alpha,
                         static_cast<float>((shadow.color >> 16) & 0xFF) * shadow_alpha, 255.0f * shadow_alpha};
  const bool keep_source = mode == DropShadowMode::kShadowAndSource;
  for (std::int64_t y = 0; y < height; ++y) {
    std::uint8_t* p = pixels + y * stride;
    const float* cover_row = coverage.row(y);
    for (std::int64_t x = 0; x < width; ++x, p += 4) {
      // No shadow here: the source stays as it is (its colour never exceeds its alpha), or goes.
      if (cover_row[x] == 0.0f) {
        if (!keep_source) p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      const float cover = std::clamp(cover_row[x], 0.0f, 255.0f) / 255.0f;
      const float keep = keep_source ? 1.0f : 0.0f;
      const float under = 1.0f - keep * p[3] / 255.0f;
      for (int c = 0; c < 4; ++c) p[c] = to_byte(keep * p[c] + tint[c] * cover * under);
      for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
    }
  }
  return true;
}

bool shadow_cells(const std::uint8_t* coverage, std::int32_t width, std::int32_t height, std::int64_t stride,
                  float sigma, std::uint32_t color, std::uint8_t* out, std::int64_t out_stride) {
  if (!raster_ok(coverage, width, height, stride, 1) || !raster_ok(out, width, height, out_stride, 4) ||
      !sigma_ok(sigma)) {
    return false;
  }
  FloatPlane plane = read_channel(coverage, width, height, stride, 1, 0);
  blur_plane(plane, sigma, sigma);
  const float shadow_alpha = static_cast<float>(color >> 24) / 255.0f;
  const float tint[4] = {static_cast<float>(color & 0xFF) * shadow_alpha,
                         static_cast<float>((color >> 8) & 0xFF) * shadow_alpha,
                         static_cast<float>((color >> 16) & 0xFF) * shadow_alpha, 255.0f * shadow_alpha};
  // The inside of a large outline holds no shadow: stretches without any are written as zeros at once.
  constexpr std::int64_t kChunk = 16;
  for (std::int64_t y = 0; y < height; ++y) {
    const float* row = plane.row(y);
    std::uint8_t* p = out + y * out_stride;
    for (std::int64_t x0 = 0; x0 < width; x0 += kChunk) {
      const std::int64_t count = std::min(kChunk, width - x0);
      std::uint8_t* chunk = p + x0 * 4;
      if (all_zero(row + x0, count)) {
        std::fill_n(chunk, count * 4, std::uint8_t{0});
        continue;
      }
      for (std::int64_t x = 0; x < count; ++x, chunk += 4) {
        const float cover = std::clamp(row[x0 + x], 0.0f, 255.0f) / 255.0f;
        chunk[3] = to_byte(tint[3] * cover);
        for (int c = 0; c < 3; ++c) chunk[c] = std::min(to_byte(tint[c] * cover), chunk[3]);
      }
    }
  }
  return true;
}

}  // namespace vantle::annotation
