// Separable cubic resampling: each destination row gathers its source rows into one float row,
// which is then filtered horizontally. Results stay premultiplied (colour never above alpha).
#include "annotation/image/image_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "annotation/image/pixel_buffer.h"

namespace vantle::annotation {
namespace {

// The source taps of every destination position along one axis: taps[first..first+count) of
// weights, applied to source indices start, start+1, ...
struct AxisTaps {
  std::vector<int32_t> start;
  std::vector<int32_t> count;
  std::vector<int32_t> first;
  // The runs of all positions lie back to back, each summing to 1 within float rounding.
  std::vector<float> weights;
};

// Works out once per axis which source pixels each destination pixel draws on and how strongly, so
// that scale_image can reuse the column taps for every row. Both lengths must be positive.
AxisTaps axis_taps(int32_t source_length, int32_t destination_length) {
  AxisTaps taps;
  const double ratio = static_cast<double>(source_length) / destination_length;
  const double widening = std::max(1.0, ratio);
  // The kernel reaches 2 pixels each way, and further when reducing. From 8 to 4 pixels the ratio
  // is 2 and the radius 4, so position 0 has its centre at 0.5 and uses sources 0 to 4.
  const double radius = 2.0 * widening;
  taps.start.resize(static_cast<size_t>(destination_length));
  taps.count.resize(static_cast<size_t>(destination_length));
  taps.first.resize(static_cast<size_t>(destination_length));
  for (int32_t d = 0; d < destination_length; ++d) {
    // The half pixels line up pixel middles instead of left edges; without them the result would
    // be shifted.
    const double center = (d + 0.5) * ratio - 0.5;
    const int32_t low = std::max(0, static_cast<int32_t>(std::ceil(center - radius)));
    const int32_t high = std::min(source_length - 1, static_cast<int32_t>(std::floor(center + radius)));
    const size_t first = taps.weights.size();
    double sum = 0;
    for (int32_t s = low; s <= high; ++s) {
      const float weight = mitchell_weight(static_cast<float>((s - center) / widening));
      taps.weights.push_back(weight);
      sum += weight;
    }
    // With no usable weights, the nearest source pixel is taken whole. This also avoids dividing
    // by a zero sum.
    if (high < low || sum == 0) {
      taps.weights.resize(first);
      taps.weights.push_back(1.0f);
      taps.start[d] = std::clamp(static_cast<int32_t>(std::lround(center)), 0, source_length - 1);
      taps.count[d] = 1;
    } else {
      // Near the edges part of the kernel is cut off, so the weights are divided by their sum; a
      // flat area then keeps its value up to the border.
      for (size_t i = first; i < taps.weights.size(); ++i) taps.weights[i] = static_cast<float>(taps.weights[i] / sum);
      taps.start[d] = low;
      taps.count[d] = high - low + 1;
    }
    taps.first[d] = static_cast<int32_t>(first);
  }
  return taps;
}

// Values are clamped to be non-negative first, so adding one half and truncating rounds to nearest.
uint8_t to_byte(float value, float limit) { return static_cast<uint8_t>(std::clamp(value, 0.0f, limit) + 0.5f); }

// Alpha is rounded first and then caps the colours, because the kernel's negative weights can push
// a colour above its alpha. An alpha sum of 99.6 is stored as 100, and a colour sum of 104 is then
// cut to 100.
void store_pixel(const float* sums, uint8_t* pixel) {
  pixel[3] = to_byte(sums[3], 255.0f);
  const float limit = static_cast<float>(pixel[3]);
  for (int channel = 0; channel < 3; ++channel) pixel[channel] = to_byte(sums[channel], limit);
}

}  // namespace

// At distance 0 the weight is 8/9 and at distance 1 it is 1/18, so a sample exactly on a pixel
// adds up to 8/9 + 2/18 = 1. Between 1 and 2 the weight can be negative, about -0.035 at 1.5.
float mitchell_weight(float x) {
  constexpr float b = 1.0f / 3.0f;
  constexpr float c = 1.0f / 3.0f;
  x = std::fabs(x);
  if (x < 1.0f)
    return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2.0f)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
  return 0.0f;
}

bool scale_image(const uint8_t* source, int32_t source_width, int32_t source_height, int32_t source_stride,
                 uint8_t* destination, int32_t destination_width, int32_t destination_height,
                 int32_t destination_stride) {
  if (!bgra_geometry_valid(source, source_width, source_height, source_stride) ||
      !bgra_geometry_valid(destination, destination_width, destination_height, destination_stride))
    return false;
  try {
    const AxisTaps columns = axis_taps(source_width, destination_width);
    const AxisTaps rows = axis_taps(source_height, destination_height);
    // One source-wide row, reused for every destination row. It stays in float, so overshoot and
    // negative values survive until the horizontal pass and are rounded only once.
    std::vector<float> gathered(static_cast<size_t>(source_width) * 4);
    const size_t channels = gathered.size();
    for (int32_t y = 0; y < destination_height; ++y) {
      std::fill(gathered.begin(), gathered.end(), 0.0f);
      for (int32_t tap = 0; tap < rows.count[y]; ++tap) {
        const float weight = rows.weights[static_cast<size_t>(rows.first[y] + tap)];
        // Source rows are read again after earlier destination rows were written, so the two
        // buffers must not overlap.
        const uint8_t* row = source + int64_t{rows.start[y] + tap} * source_stride;
        for (size_t i = 0; i < channels; ++i) gathered[i] += weight * row[i];
      }
      uint8_t* out = destination + int64_t{y} * destination_stride;
      for (int32_t x = 0; x < destination_width; ++x) {
        float sums[4] = {0, 0, 0, 0};
        const float* weights = columns.weights.data() + columns.first[x];
        const float* pixel = gathered.data() + static_cast<size_t>(columns.start[x]) * 4;
        for (int32_t tap = 0; tap < columns.count[x]; ++tap, pixel += 4)
          for (int channel = 0; channel < 4; ++channel) sums[channel] += weights[tap] * pixel[channel];
        store_pixel(sums, out + 4 * x);
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vantle::annotation
