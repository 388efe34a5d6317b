// The renderer's image filters on 8-bit alpha (A8) and premultiplied ARGB32 rasters (bytes blue, green, red,
// alpha): Gaussian blur, drop shadow and colour matrix. Pixels outside a raster count as transparent, so a
// caller that wants the whole spread of a blur pads its layer by blur_extent(sigma) on every side.
#pragma once

#include <array>
#include <cstdint>

namespace vantle::annotation {

// Pixels a blur of this sigma reaches beyond its source (0 for sigma 0).
std::int32_t blur_extent(float sigma);

// Gaussian blur in place; each returns false, leaving the raster unchanged, when the size is refused
// (a side outside 1 to 32767, a stride too short, a null raster or a sigma that is not finite).
// A sigma of 0 or less leaves its direction unchanged.
bool gaussian_blur_a8(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                      float sigma_x, float sigma_y);
bool gaussian_blur_argb32(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                          float sigma_x, float sigma_y);

// A 4 × 5 matrix applied to unpremultiplied red, green, blue and alpha in 0 to 1 (rows red, green, blue,
// alpha; columns red, green, blue, alpha and a constant), clamped to 0 to 1.
struct ColorMatrix {
  std::array<float, 20> values{};

  static ColorMatrix identity();
  // Red, green and blue unchanged, alpha multiplied by `factor`: the glow's alpha boost.
  static ColorMatrix alpha_scale(float factor);
};

bool apply_color_matrix(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                        const ColorMatrix& matrix);

enum class DropShadowMode : std::uint8_t {
  kShadowAndSource,  // the shadow with the layer drawn over it
  kShadowOnly,       // only the shadow; the layer itself is replaced
};

struct DropShadow {
  float dx = 0.0f;
  float dy = 0.0f;
  float sigma = 0.0f;
  std::uint32_t color = 0;  // 0xAARRGGBB, straight alpha
};

// Replaces an ARGB32 layer in place by its drop shadow: the layer's alpha moved by (dx, dy) (fractional
// offsets sample bilinearly), blurred, tinted with the shadow colour, and in kShadowAndSource mode with
// the layer composited over it. False, leaving the layer unchanged, when its size is refused.
bool apply_drop_shadow(std::uint8_t* pixels, std::int32_t width, std::int32_t height, std::int64_t stride,
                       const DropShadow& shadow, DropShadowMode mode);

// A shadow worked on cells: the coverage raster (one byte a cell) blurred by sigma (in cells) and tinted with
// the shadow's colour (0xAARRGGBB, straight alpha) into premultiplied ARGB32 cells. False, writing nothing, for
// a raster or sigma that cannot be used.
bool shadow_cells(const std::uint8_t* coverage, std::int32_t width, std::int32_t height, std::int64_t stride,
                  float sigma, std::uint32_t color, std::uint8_t* out, std::int64_t out_stride);


}  // namespace vantle::annotation
