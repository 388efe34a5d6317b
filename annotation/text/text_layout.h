// Text layout: breaks the UTF-16 text of a text box into lines and gives every offset a caret x.
// The engine knows no fonts; all widths come from the measure callback the font code supplies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantle::annotation {

// Ascent and descent of the measuring font, both positive; a line is ascent + descent high.
struct TextMetrics {
  float ascent = 0;
  float descent = 0;
};

// Measures one paragraph (never holding a line feed; count may be 0). out_x has count + 1
// zero-filled entries and receives the caret x of every offset: out_x[0] is 0, and the offset
// inside a surrogate pair gets the x before the pair. font_family is UTF-8, or null for the
// default family.
using TextMeasureFn = void (*)(const char16_t* units, size_t count, const char* font_family,
                               float* out_x, TextMetrics* out_metrics, void* context,
                               float font_size);

// How a text box aligns its lines; stored as a u8 in text shapes.
enum class TextAlignment : uint8_t { kLeft = 0, kCenter = 1, kRight = 2 };

struct TextLine {
  size_t start = 0;  // absolute offset into the whole text
  size_t end = 0;    // before the line feed that ends a paragraph
  // end - start + 1 caret positions, from the line's own start, alignment offset included.
  std::vector<float> x;
  bool wrapped = false;  // not the first line of its paragraph
  float align_offset = 0;
};

struct TextLayout {
  std::vector<TextLine> lines;  // in text order; never empty
  TextMetrics metrics;          // of the last paragraph measured; zero without a callback
  float width = 0;              // the wrap width used; 0 when the box has no width

  // Index of the first line whose end >= offset, else the last line.
  size_t line_at(size_t offset) const;
  // Caret x of the offset on the line that line_at picks.
  float x_at(size_t offset) const;
  // Width of the widest line without alignment, trailing spaces included.
  float content_width() const;
};

// box_width <= 0: the box has no width of its own and nothing wraps. max_em: how far an
// auto-width box may grow to hold its widest word, in multiples of font_size (0 for a box whose
// width the user fixed). align: a TextAlignment value; any value above 2 aligns right.
TextLayout layout_text(const char16_t* units, size_t count, const char* font_family,
                       TextMeasureFn measure, void* context, float font_size, float box_width,
                       float max_em, uint8_t align);

// Offsets at which the lines of one paragraph start at the given wrap width; the first is 0.
// x holds count + 1 caret positions of the paragraph.
std::vector<size_t> break_paragraph(const char16_t* units, size_t count, const float* x,
                                    float width);

}  // namespace vantle::annotation
