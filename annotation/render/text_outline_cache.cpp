// The adaptive outline pass of text. The glyph mask comes from the text's own analysis cache; this
// cache remembers where and against what the last analysis was made, and whether the text moved
// since the previous frame.
#include "annotation/render/text_outline_cache.h"

#include <cmath>
#include <optional>

#include "annotation/render/base_image_pixels.h"
#include "annotation/render/cached_analysis.h"
#include "annotation/render/shape_cache.h"
#include "annotation/render/text_analysis_cache.h"

namespace vantle::annotation {
namespace {

// Turns a shape and the picture beneath it into outline parameters. The fixed modes answer at
// once; the adaptive one places the cached glyph mask on the base image and either reuses the
// entry's statistics or measures again. Reuse needs the same mask key, image, colour and origin,
// and a provisional result is reused only while the text keeps moving. The position is stored
// after it is compared, so moving means a change since the last adaptive pass that reached the
// image.
struct TextOutlineEntry {
  bool has_analysis = false;
  uint64_t mask_key = 0;
  int32_t origin_x = 0, origin_y = 0;  // where the stored analysis was made
  uint64_t image_id = 0;
  uint32_t color = 0;
  BackgroundStats analysis;
  bool provisional = false;
  bool has_previous = false;
  int32_t previous_x = 0, previous_y = 0;  // mask origin in the previous frame
};

ShapeCache<TextOutlineEntry>& text_outline_entries() {
  static ShapeCache<TextOutlineEntry> entries;
  return entries;
}

// Positions beyond the 32-bit range are pinned to it; such a mask never meets the image anyway.
int32_t clamp_to_int32(double value) {
  // Not-a-number fails the comparison and lands here too; casting it, or a value out of range,
  // would be undefined.
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

bool meets_image(int64_t left, int64_t top, int64_t width, int64_t height, const BasePixels& base) {
  // Summed in 64 bits, so a left edge pinned at INT32_MAX cannot overflow. Merely touching does
  // not count: left -50 with width 50 ends at 0 and misses.
  return left < base.width && top < base.height && left + width > 0 && top + height > 0;
}

TextOutlineParams adaptive_outline(const Shape& shape, const TextShape& text, cairo_surface_t* base_image, float ox,
                                  float oy, bool analyze_in_full) {
  const uint32_t color = shape.color.to_word();
  const TextOutlineParams fallback = fallback_text_outline(color);
  const std::optional<BasePixels> base = readable_base_pixels(base_image);
  if (!base) {
    // Without readable pixels the stored result is dropped as well, so it cannot stay pending or
    // be reused later.
    text_outline_entries().erase(shape.id);
    return fallback;
  }
  const TextAnalysis& glyphs = text_analysis(shape.id, text);
  if (glyphs.mask.empty()) return fallback;
  // Floor rather than a plain cast, which would turn -0.5 into 0 and shift a mask that starts left
  // of the image by a pixel.
  const int32_t left = clamp_to_int32(std::floor(double{text.x} - glyphs.margin - ox));
  const int32_t top = clamp_to_int32(std::floor(double{text.y} - glyphs.margin - oy));
  if (!meets_image(left, top, int64_t{glyphs.width} * glyphs.scale, int64_t{glyphs.height} * glyphs.scale, *base)) {
    return fallback;
  }

  TextOutlineEntry& entry = text_outline_entries().use(shape.id);
  bool analyse = true;
  bool moving = false;
  if (entry.has_analysis && entry.mask_key == glyphs.key && entry.image_id == base->id && entry.color == color) {
    moving = !analyze_in_full && entry.has_previous && (entry.previous_x != left || entry.previous_y != top);
    const bool same_place = entry.origin_x == left && entry.origin_y == top;
    // Text going from x 10 to 14 is analysed quickly at 14 and marked provisional; the next frame,
    // still at 14, is not moving and analyses once more in full.
    analyse = !same_place || (entry.provisional && !moving);
  }
  entry.has_previous = true;
  entry.previous_x = left;
  entry.previous_y = top;
  if (analyse) {
    const MaskPlacement placement{glyphs.mask.data(), glyphs.width, glyphs.height, left, top, glyphs.scale};
    entry.analysis = analyze_background(base->pixels, base->row_bytes, base->width, base->height, placement, color,
                                        moving ? 2 : 1);
    entry.has_analysis = true;
    entry.mask_key = glyphs.key;
    entry.origin_x = left;
    entry.origin_y = top;
    entry.image_id = base->id;
    entry.color = color;
    entry.provisional = moving;
  }
  return adaptive_text_outline(color, entry.analysis, TextOutlineMode::kAdaptive);
}

}  // namespace

TextOutlineParams text_outline_params(const Shape& shape, const TextShape& text, cairo_surface_t* base_image,
                                      uint8_t mode, float ox, float oy, bool analyze_in_full) {
  TextOutlineParams params;
  if (mode == static_cast<uint8_t>(TextOutlineMode::kOff)) {
    params = no_text_outline();
  } else if (mode == static_cast<uint8_t>(TextOutlineMode::kAlways)) {
    params = always_text_outline();
  } else {
    // Any mode value other than off and always counts as adaptive.
    params = adaptive_outline(shape, text, base_image, ox, oy, analyze_in_full);
  }
  return apply_shadow_flag(params, shape.shadow);
}

bool text_outlines_pending() { return provisional_analysis_pending(text_outline_entries()); }

bool text_outline_analysis(uint64_t shape_id, BackgroundStats* out) { return stored_analysis(text_outline_entries(), shape_id, out); }

}  // namespace vantle::annotation
