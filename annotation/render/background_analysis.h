// Perceptual lightness (CIE L*) of colours and pixels, dilation of 8-bit coverage masks, and the analysis of
// the background under a mask that lets outlines, glows and shadows adapt to what lies beneath a shape.
#pragma once

#include <cstdint>

namespace vantle::annotation {

// What lies under a shape's outline or shadow. The default record is what an empty region yields.
struct BackgroundStats {
  float similar_share = 0.0f;    // weighted share of pixels whose lightness is close to the colour's
  float edge_density = 0.0f;     // mean lightness change to the neighbours, 0 (flat) to 1 (busy)
  float light_p75 = 100.0f;      // 75th percentile of lightness, whole L* units
  float hue_match = 0.0f;        // weighted share of similar pixels whose hue leans like the colour's
  float min_lightness = 0.0f;
  float max_lightness = 100.0f;
  float mean_lightness = 50.0f;
  std::uint8_t masked = 0;       // 1 when the mask had coverage at the sampled pixels
  std::uint8_t valid = 0;        // 1 for a computed analysis
};

// L* (0 to 100) of an engine colour word (red in the lowest byte), computed without table quantisation.
float lightness_of(std::uint32_t rgba_word);

// L* of a stored pixel's blue, green and red bytes through the lookup tables.
float pixel_lightness(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

// Rectangular maximum filter of a width × height mask (row bytes = width), in place. A radius below 1 skips
// its direction; the cost per byte does not grow with the radius. Sizes past the raster limit are left alone.
void dilate_mask(std::uint8_t* mask, std::int32_t width, std::int32_t height, std::int32_t radius_x,
                 std::int32_t radius_y);

// Where the mask lies on the image: its own size in cells (the width is also its row bytes), its top-left in
// image pixels, and how many image pixels a cell spans each way (a large text's mask is kept coarse).
struct MaskPlacement {
  const std::uint8_t* mask = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t scale = 1;
};

// Analyses the BGRA pixels under the mask against an engine colour word. step 1 samples every pixel, 2 or
// more only pixels whose image x and y are multiples of step. Only the part of the mask over the image is
// visited, so the cost follows the image, not the mask. Bad sizes, scales or pointers give the default record.
BackgroundStats analyze_background(const std::uint8_t* pixels, std::int64_t row_bytes, std::int32_t image_width,
                                   std::int32_t image_height, const MaskPlacement& mask, std::uint32_t rgba_word,
                                   std::int32_t step);

}  // namespace vantle::annotation
