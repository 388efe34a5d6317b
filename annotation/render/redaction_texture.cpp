// Value noise, quantile colour mapping and integer box blurs for redaction textures. Lattice values are a
// pure function of (seed, row, column), so the plan computes only the ones it needs, whatever the spacing.
#include "annotation/render/redaction_texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "annotation/random/splitmix64.h"
#include "annotation/render/buffer_limits.h"
#include "annotation/render/redaction_seed.h"
#include "annotation/render/unit_curves.h"

namespace vantle::annotation {
namespace {

// Builds the texture in two stages. plan_texture picks a texel size, sums two octaves of noise
// into one value per texel and counts the values in a histogram. render_texture then uses that
// histogram to give each bin a palette colour, splits the colours into three byte planes, blurs
// them and packs them as BGRA. Both stages must bin values the same way and be given the same
// strength, because the plan does not store it. The box blur also serves blur_bgra, and the
// lattice hashing also serves value_noise_lattice.
constexpr double kTexelBudget = 1048576.0;  // 2^20 texels
constexpr float kLargestNoiseValue = 0.99999f;

// A strength that is not finite counts as 2, the same as the lowest allowed, so later divisions
// and spacings stay positive.
double sanitized_strength(float strength) {
  return std::isfinite(strength) ? std::max(static_cast<double>(strength), 2.0) : 2.0;
}

// Hashing the column first lets one hash serve every row of that column. Changing this or
// lattice_value changes the noise drawn for an existing seed.
std::uint64_t column_hash(std::uint64_t seed, std::int64_t column) {
  return splitmix64(seed ^ static_cast<std::uint64_t>(column));
}

float lattice_value(std::int64_t row, std::uint64_t hash_of_column) {
  return unit_from_bits(splitmix64((static_cast<std::uint64_t>(row) << 32) ^ hash_of_column));
}

// Counts the lattice points from 0 through the one just past the far end: length 100 at spacing 10
// gives 12, indices 0 to 11.
std::int64_t lattice_extent(double length, double spacing) {
  return static_cast<std::int64_t>(std::trunc(length / spacing)) + 2;
}

// Where a texel centre falls between lattice points along one axis.
struct AxisSample {
  std::int64_t index = 0;
  double weight = 0.0;
  std::uint64_t hash0 = 0, hash1 = 0;  // column hashes of index and index + 1 (x axis only)
};

std::vector<AxisSample> axis_samples(std::int32_t count, double texel, double spacing, std::int64_t extent,
                                     const std::uint64_t* seed_for_hashes) {
  std::vector<AxisSample> samples(static_cast<std::size_t>(count));
  for (std::int32_t j = 0; j < count; ++j) {
    // With texel 2.5 and spacing 10, texel 5 has its centre at 13.75, so g is 1.375: index 1, and
    // 0.375 before smoothing.
    const double g = (j + 0.5) * texel / spacing;
    AxisSample& s = samples[j];
    // Stopping at extent - 2 keeps index + 1 inside the lattice even if rounding pushes g to the
    // far edge.
    s.index = std::min(static_cast<std::int64_t>(std::floor(g)), extent - 2);
    s.weight = smoothstep(std::clamp(g - static_cast<double>(s.index), 0.0, 1.0));
    if (seed_for_hashes != nullptr) {
      s.hash0 = column_hash(*seed_for_hashes, s.index);
      s.hash1 = column_hash(*seed_for_hashes, s.index + 1);
    }
  }
  return samples;
}

// Adds `amplitude` × one octave of value noise, sampled at every texel centre, to `octave`. Several texel
// rows share a pair of lattice rows, so the corner values of each texel column are kept until it changes.
void add_noise_octave(std::uint64_t seed, double spacing, float amplitude, std::int32_t cols, std::int32_t rows,
                      double texel, std::vector<float>& octave) {
  const auto xs = axis_samples(cols, texel, spacing, lattice_extent(cols * texel, spacing), &seed);
  const auto ys = axis_samples(rows, texel, spacing, lattice_extent(rows * texel, spacing), nullptr);
  struct Corners {
    double top_left, top_right, bottom_left, bottom_right;
  };
  std::vector<Corners> corners(static_cast<std::size_t>(cols));
  // Row indices start at 0, so -1 forces the corners to be filled on the first texel row.
  std::int64_t cached_row = -1;
  for (std::int32_t i = 0; i < rows; ++i) {
    const AxisSample& y = ys[i];
    if (y.index != cached_row) {
      for (std::int32_t j = 0; j < cols; ++j) {
        const AxisSample& x = xs[j];
        corners[j] = {lattice_value(y.index, x.hash0), lattice_value(y.index, x.hash1),
                      lattice_value(y.index + 1, x.hash0), lattice_value(y.index + 1, x.hash1)};
      }
      cached_row = y.index;
    }
    for (std::int32_t j = 0; j < cols; ++j) {
      const Corners& c = corners[j];
      // Blends along x on the upper and lower lattice rows, then along y between the two results.
      const double top = c.top_left + (c.top_right - c.top_left) * xs[j].weight;
      const double bottom = c.bottom_left + (c.bottom_right - c.bottom_left) * xs[j].weight;
      // Adds rather than assigns, so octaves accumulate and the caller must start from zeroed
      // values.
      octave[static_cast<std::size_t>(i) * cols + j] += amplitude * static_cast<float>(top + (bottom - top) * y.weight);
    }
  }
}

// Palette index of every histogram bin so that colour k covers about its weight's share of the texels.
std::array<std::int32_t, kTextureHistogramBins> quantile_colors(const TexturePlan& plan,
                                                                const RedactionPalette& palette) {
  // Needs one to four colours, because thresholds has four slots and the last index is color_count
  // - 1. Weights are shares of the whole: 0.5, 0.3 and 0.2 over 1000 texels give thresholds of
  // 500, 800 and 1000.
  const double total = static_cast<double>(plan.cols) * plan.rows;
  std::array<double, 4> thresholds{};
  double cumulative = 0.0;
  for (std::int32_t k = 0; k < palette.color_count; ++k) {
    cumulative += palette.weights[k];
    thresholds[k] = total * cumulative;
  }
  std::array<std::int32_t, kTextureHistogramBins> colors{};
  std::int32_t current = 0;
  double before = 0.0;
  for (int bin = 0; bin < kTextureHistogramBins; ++bin) {
    // A bin is coloured by the number of texels before it and is never split. With a threshold of
    // 500, a bin starting at 480 and holding 40 texels stays wholly in colour 0, and the next one,
    // at 520, takes colour 1.
    std::int32_t k = current;
    while (k < palette.color_count && !(before < thresholds[k])) ++k;
    // Rounding or weights summing below 1 can leave the last threshold short of the total; the
    // remaining bins then keep the last colour.
    current = std::min(k, palette.color_count - 1);
    colors[bin] = current;
    before += plan.histogram[bin];
  }
  return colors;
}

std::int64_t clamp_index(std::int64_t i, std::int64_t n) { return std::clamp<std::int64_t>(i, 0, n - 1); }

// One box pass over a line of n bytes spaced `step` apart, edges clamped, rounded in integers.
void box_line(const std::uint8_t* source, std::int64_t source_step, std::uint8_t* target, std::int64_t target_step,
              std::int64_t n, std::int64_t r) {
  // Source and target must not overlap: the sliding sum reads back as far as i - r, after those
  // target positions have been written.
  const auto at = [&](std::int64_t i) -> std::int64_t { return source[clamp_index(i, n) * source_step]; };
  const std::int64_t size = 2 * r + 1;
  // Builds the window around position 0, with positions outside the line repeating its end bytes.
  // For n = 3 and r = 5 that is six copies of the first byte, the other two bytes, and three more
  // of the last: 11 in all, the window size.
  std::int64_t sum = (r + 1) * at(0);
  for (std::int64_t k = 1; k <= std::min(r, n - 1); ++k) sum += at(k);
  if (r > n - 1) sum += (r - (n - 1)) * at(n - 1);
  for (std::int64_t i = 0; i < n; ++i) {
    // Adding r, half the window rounded down, makes the division round to nearest: a sum of 5 over
    // 3 gives 2, not 1.
    target[i * target_step] = static_cast<std::uint8_t>((sum + r) / size);
    // Slides the window by one byte, so the cost per byte does not grow with the radius.
    sum += at(i + r + 1) - at(i - r);
  }
}

}  // namespace

NoiseLattice value_noise_lattice(std::uint64_t seed, float spacing, float width, float height) {
  NoiseLattice lattice;
  if (!(spacing > 0.0f) || !std::isfinite(spacing) || !std::isfinite(width) || !std::isfinite(height) ||
      width < 0.0f || height < 0.0f) {
    return lattice;
  }
  // A zero width or height is accepted and still gives two points on that axis.
  const std::int64_t columns = lattice_extent(width, spacing);
  const std::int64_t rows = lattice_extent(height, spacing);
  if (!raster_size_ok(columns, rows)) return lattice;
  lattice.inverse_spacing = 1.0f / spacing;
  lattice.columns = static_cast<std::int32_t>(columns);
  lattice.rows = static_cast<std::int32_t>(rows);
  lattice.values.resize(static_cast<std::size_t>(columns * rows));
  // Columns form the outer loop so each column hash is computed once, although the values are
  // stored row by row.
  for (std::int64_t j = 0; j < columns; ++j) {
    const std::uint64_t hash = column_hash(seed, j);
    for (std::int64_t i = 0; i < rows; ++i) lattice.values[i * columns + j] = lattice_value(i, hash);
  }
  return lattice;
}

TexturePlan plan_texture(std::uint64_t seed, float strength, float width, float height) {
  TexturePlan plan;
  if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) return plan;
  const double s = sanitized_strength(strength);
  const double t0 = std::max(0.25 * s, 1.0);
  const double n = (height / t0) * (width / t0);
  // At strength 10, t0 is 2.5, and a 10000 × 10000 region would need 16 million texels; the texel
  // grows to 9.765625, giving 1024 × 1024. Rounding through float makes the size used for sampling
  // equal the one stored in the plan.
  const double texel = static_cast<float>(n > kTexelBudget ? t0 * std::sqrt(n / kTexelBudget) : t0);
  const std::int64_t cols = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(width / texel)));
  const std::int64_t rows = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(height / texel)));
  if (!raster_size_ok(cols, rows)) return plan;

  plan.cols = static_cast<std::int32_t>(cols);
  plan.rows = static_cast<std::int32_t>(rows);
  plan.texel = static_cast<float>(texel);
  plan.values.assign(static_cast<std::size_t>(cols * rows), 0.0f);
  // The amplitudes add up to 1, so the sum keeps the range of a single octave. The second octave
  // has half the spacing and its own salted seed, so it does not repeat the first.
  add_noise_octave(splitmix64(seed), s, 0.65f, plan.cols, plan.rows, texel, plan.values);
  add_noise_octave(splitmix64(seed ^ kRedactionOctaveSalt), s / 2.0, 0.35f, plan.cols, plan.rows, texel, plan.values);
  for (float& value : plan.values) {
    // Staying below 1 keeps the bin in range: 0.99999 × 1024 truncates to 1023, while 1.0 would
    // index one past the histogram.
    value = std::clamp(value, 0.0f, kLargestNoiseValue);
    plan.histogram[static_cast<std::size_t>(value * kTextureHistogramBins)] += 1;
  }
  return plan;
}

std::vector<std::uint8_t> render_texture(const TexturePlan& plan, const RedactionPalette& palette, float strength) {
  const std::size_t count = static_cast<std::size_t>(std::max(plan.cols, 0)) * std::max(plan.rows, 0);
  if (count == 0 || plan.values.size() != count) return {};
  // Filling with 255 sets the alpha for good, since only three channels are written later. A
  // palette without colours therefore gives opaque white.
  std::vector<std::uint8_t> texture(count * 4, 255);
  if (palette.color_count <= 0) return texture;

  const auto bin_colors = quantile_colors(plan, palette);
  std::vector<std::uint8_t> planes[3];
  for (auto& plane : planes) plane.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const int bin = std::clamp(static_cast<int>(plan.values[i] * kTextureHistogramBins), 0, kTextureHistogramBins - 1);
    const std::uint32_t color = palette.colors[bin_colors[bin]];
    planes[0][i] = color & 0xFF;
    planes[1][i] = (color >> 8) & 0xFF;
    planes[2][i] = (color >> 16) & 0xFF;
  }
  const double blur_size = sanitized_strength(strength) * 0.35 / plan.texel;
  // Three passes of a box of radius r have a variance of r(r + 1), so this solves r(r + 1) =
  // blur_size² for r. At strength 10 and texel 2.5 the blur size is 1.4, r comes to 0.99 and is
  // rounded to 1.
  const double radius = std::round((std::sqrt(4.0 * blur_size * blur_size + 1.0) - 1.0) / 2.0);
  if (radius > 0.0) {
    const auto r = static_cast<std::int32_t>(std::min(radius, static_cast<double>(kMaxRasterSide)));
    for (auto& plane : planes) box_blur_plane(plane.data(), plan.cols, plan.rows, r);
  }
  for (std::size_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) texture[i * 4 + c] = planes[c][i];
  }
  return texture;
}

void box_blur_plane(std::uint8_t* plane, std::int32_t width, std::int32_t height, std::int32_t radius) {
  if (plane == nullptr || radius < 1 || !raster_size_ok(width, height)) return;
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(width) * height);
  // Each pass goes across into scratch and then down back into the plane, so the result always
  // ends in the caller's buffer.
  for (int pass = 0; pass < 3; ++pass) {
    for (std::int64_t y = 0; y < height; ++y) {
      box_line(plane + y * width, 1, scratch.data() + y * width, 1, width, radius);
    }
    for (std::int64_t x = 0; x < width; ++x) box_line(scratch.data() + x, width, plane + x, width, height, radius);
  }
}

void blur_bgra(std::uint8_t* pixels, std::int32_t width, std::int32_t height, float blur_size) {
  if (pixels == nullptr || !raster_size_ok(width, height) || !std::isfinite(blur_size)) return;
  const double x = blur_size;
  const double radius = std::round((std::sqrt(4.0 * x * x + 1.0) - 1.0) / 2.0);
  // Blur sizes below about 0.87 round to radius 0 and leave the pixels as they are.
  if (!(radius > 0.0)) return;
  const auto r = static_cast<std::int32_t>(std::min(radius, static_cast<double>(kMaxRasterSide)));
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::vector<std::uint8_t> plane(count);
  for (int channel = 0; channel < 3; ++channel) {
    for (std::size_t i = 0; i < count; ++i) plane[i] = pixels[i * 4 + channel];
    box_blur_plane(plane.data(), width, height, r);
    for (std::size_t i = 0; i < count; ++i) pixels[i * 4 + channel] = plane[i];
  }
}

}  // namespace vantle::annotation
