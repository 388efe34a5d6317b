// Turns a UTF-16 run into glyph runs with per-character font fallback, a caret x for every
// offset, and the font's ascent and descent. Layout measures through the same code the drawing
// uses, so carets, selections and hit tests line up with the drawn glyphs.
#pragma once

#include "annotation/render/font_face.h"
#include "annotation/text/text_layout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantle::annotation {

// Consecutive characters drawn with one face.
struct GlyphRun {
  // Owned by the shared font manager, valid for the life of the process.
  const FontFace* typeface = nullptr;
  std::vector<uint16_t> glyphs;
  // Pen x of each glyph from the start of the text; all glyphs sit on one baseline.
  std::vector<float> positions;
};

struct ShapedText {
  std::vector<GlyphRun> runs;
  // count + 1 values: the caret x of every UTF-16 offset, starting at 0.
  std::vector<float> caret_x;
  float ascent = 0;   // positive
  float descent = 0;  // positive
};

// font_family is UTF-8; null or empty means the default family. A surrogate pair is one
// character: its inner offset gets the x of its left edge. A lone surrogate draws as U+FFFD, as
// it reads back from the stored UTF-8. With no font at all every caret x and metric is 0.
ShapedText shape_text(const char16_t* units, size_t count, const char* font_family,
                      float font_size);

// The TextMeasureFn every document measures with; context is not used.
void measure_text_run(const char16_t* units, size_t count, const char* font_family, float* out_x,
                      TextMetrics* out_metrics, void* context, float font_size);

}  // namespace vantle::annotation
