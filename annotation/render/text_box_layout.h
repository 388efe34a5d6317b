// A text shape laid out and shaped line by line, exactly as the editor lays it out: the drawing,
// the glyph mask and the edit overlay all start from here, so caret, selection and ink agree.
#pragma once

#include <cstddef>
#include <vector>

#include "annotation/document/shape.h"
#include "annotation/render/text_shaper.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

struct TextBoxLine {
  size_t start = 0;  // UTF-16 offsets into the whole text
  size_t end = 0;    // cut at the text's length
  float align_offset = 0;
  ShapedText shaped;  // the line's units, shaped in the box's family and size
};

struct TextBoxLayout {
  TextLayout layout;
  float line_height = 0;  // ascent + descent of the layout
  std::vector<TextBoxLine> lines;
};

// Lays out the units in the shape's family, size, box width and alignment (an auto-width box may
// grow to 15 em, a sized one keeps its width) and shapes each line.
TextBoxLayout lay_out_text_box(const char16_t* units, size_t count, const TextShape& text);

// The font size the glyphs are drawn at: not-a-number and negative sizes draw nothing, sizes past
// the font limit draw at the limit.
float drawn_font_size(float font_size);

}  // namespace vantle::annotation
