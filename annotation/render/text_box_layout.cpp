// Line-by-line shaping of a laid-out text box.
#include "annotation/render/text_box_layout.h"

#include <algorithm>
#include <cmath>

#include "annotation/render/font.h"

namespace vantle::annotation {

// Lays the whole text out once, then shapes each line's units again on their own, so a line's
// caret positions count from 0 at its own left edge.
float drawn_font_size(float font_size) {
  if (!(font_size > 0)) return 0;
  return std::min(font_size, kMaxFontSize);
}

TextBoxLayout lay_out_text_box(const char16_t* units, size_t count, const TextShape& text) {
  const char* family = text.font_family.empty() ? nullptr : text.font_family.c_str();
  TextBoxLayout box;
  box.layout = layout_text(units, count, family, measure_text_run, nullptr, text.font_size, text.box_w,
                           text.sized ? 0.0f : 15.0f, static_cast<uint8_t>(text.align));
  box.line_height = box.layout.metrics.ascent + box.layout.metrics.descent;
  box.lines.reserve(box.layout.lines.size());
  for (const TextLine& line : box.layout.lines) {
    TextBoxLine shaped_line;
    shaped_line.start = std::min(line.start, count);
    // With count 5, a line from 3 to 8 ends at 5 and one from 7 to 9 becomes the empty range 5 to
    // 5, so the length passed to shape_text below cannot wrap round.
    shaped_line.end = std::max(shaped_line.start, std::min(line.end, count));
    shaped_line.align_offset = line.align_offset;
    shaped_line.shaped =
        shape_text(units + shaped_line.start, shaped_line.end - shaped_line.start, family, text.font_size);
    box.lines.push_back(std::move(shaped_line));
  }
  return box;
}

}  // namespace vantle::annotation
