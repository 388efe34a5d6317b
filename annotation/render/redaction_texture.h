// The soft background texture of a secure redaction: a two-octave value-noise field seeded by the shape,
// mapped onto the palette by quantiles so each colour covers its share, then softened with box blurs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "annotation/render/redaction_palette.h"

namespace vantle::annotation {

inline constexpr int kTextureHistogramBins = 1024;

struct TexturePlan {
  std::int32_t cols = 0;
  std::int32_t rows = 0;
  float texel = 1.0f;            // document pixels per texel
  std::vector<float> values;     // cols × rows, row-major, each in [0, 0.99999]
  std::array<std::int32_t, kTextureHistogramBins> histogram{};  // texels per bin trunc(value × 1024)
};

struct NoiseLattice {
  float inverse_spacing = 0.0f;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::vector<float> values;  // rows × columns, row-major
};

// The noise field for a width × height region (document pixels). A region that is empty, not finite or
// would need a texture side past the raster limit gives the empty plan (0 × 0), which renders as nothing.
TexturePlan plan_texture(std::uint64_t seed, float strength, float width, float height);

// Lattice values covering width × height at the given spacing; empty when it would pass the raster limit.
NoiseLattice value_noise_lattice(std::uint64_t seed, float spacing, float width, float height);

// The texture of a plan in the palette's colours: opaque packed BGRA, cols × rows (empty for an empty plan).
std::vector<std::uint8_t> render_texture(const TexturePlan& plan, const RedactionPalette& palette, float strength);

// Three passes of a (2·radius + 1) box in x and y over an 8-bit plane, edges clamped, in integers.
void box_blur_plane(std::uint8_t* plane, std::int32_t width, std::int32_t height, std::int32_t radius);

// Box-blurs blue, green and red of packed BGRA pixels in place by a blur size; alpha is untouched.
void blur_bgra(std::uint8_t* pixels, std::int32_t width, std::int32_t height, float blur_size);

}  // namespace vantle::annotation
