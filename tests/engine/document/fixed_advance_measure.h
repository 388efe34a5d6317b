// A stand-in for the font code in document tests: every character has the same advance
// (10 unless the context points at another float), ascent 8 and descent 2, so a line is
// 10 high and widths can be worked out by hand.
#pragma once

#include <cstddef>

#include "annotation/text/text_layout.h"

namespace vantle::annotation::testing {

inline constexpr float kAscent = 8;
inline constexpr float kDescent = 2;
inline constexpr float kLineHeight = kAscent + kDescent;

inline void fixed_advance_measure(const char16_t* units, size_t count, const char*, float* out_x,
                                  TextMetrics* out_metrics, void* context, float) {
  const float advance = context ? *static_cast<const float*>(context) : 10;
  out_x[0] = 0;
  for (size_t i = 0; i < count; ++i) {
    const bool pair = i + 1 < count && units[i] >= 0xD800 && units[i] <= 0xDBFF &&
                      units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (pair) {
      out_x[i + 1] = out_x[i];
      out_x[i + 2] = out_x[i] + advance;
      ++i;
    } else {
      out_x[i + 1] = out_x[i] + advance;
    }
  }
  out_metrics->ascent = kAscent;
  out_metrics->descent = kDescent;
}

}  // namespace vantle::annotation::testing
