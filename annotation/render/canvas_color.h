// Colours on their way to Cairo: shape colours (red in the low byte) become 0xAARRGGBB words, and a
// word becomes the context's source. Cairo takes straight alpha and premultiplies it itself.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/color.h"

namespace vantle::annotation {

constexpr uint32_t argb_of(RgbaColor color) {
  return uint32_t{color.a} << 24 | uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
}

// Black or white at the given alpha, as the overlays use them.
constexpr uint32_t black_at(uint8_t alpha) { return uint32_t{alpha} << 24; }
constexpr uint32_t white_at(uint8_t alpha) { return uint32_t{alpha} << 24 | 0xFFFFFF; }

inline void set_source_argb(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

}  // namespace vantle::annotation
