// Text layout: measures each paragraph once through the callback, picks the wrap width, breaks
// lines at spaces (or inside words that cannot fit) and shifts lines for alignment.
#include "annotation/text/text_layout.h"

#include <algorithm>
#include <utility>

#include "annotation/text/text_boundaries.h"

namespace vantle::annotation {
namespace {

bool is_space_or_tab(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// Ideographic and Hangul text has no spaces between words, so it runs on and breaks anywhere.
bool is_cjk(char16_t unit) {
  return (unit >= 0x2E80 && unit <= 0x2FFF) || (unit >= 0x3000 && unit <= 0x31FF) ||
         (unit >= 0x3400 && unit <= 0x4DBF) || (unit >= 0x4E00 && unit <= 0x9FFF) ||
         (unit >= 0xAC00 && unit <= 0xD7AF) || (unit >= 0xF900 && unit <= 0xFAFF) ||
         (unit >= 0xFF00 && unit <= 0xFFEF) || (unit >= 0xD840 && unit <= 0xD87F);
}

// Web addresses and paths read best split after their separators; two slashes stay together.
bool is_preferred_break(const char16_t* units, size_t offset) {
  switch (units[offset - 1]) {
    case u'#': case u'&': case u',': case u'-': case u'.': case u':':
    case u';': case u'=': case u'?': case u'_': case u'~':
      return true;
    case u'/':
      return units[offset] != u'/';
    default:
      return false;
  }
}

// Where a word too wide for its line is cut: after a separator that leaves the line at least
// half full, else at the last cluster that fits, else after the first cluster. 0 when the word
// has no boundary past the line start.
size_t break_inside_word(const char16_t* units, size_t count, const float* x, float width,
                         size_t line_start, size_t word_start, size_t word_end) {
  size_t first = 0;
  size_t last_fitting = 0;
  size_t preferred = 0;
  for (size_t k = std::max(line_start + 1, word_start); k < word_end; ++k) {
    if (!is_grapheme_boundary(units, count, k)) continue;
    if (first == 0) first = k;
    if (x[k] - x[line_start] > width) break;
    last_fitting = k;
    if (is_preferred_break(units, k)) preferred = k;
  }
  if (preferred != 0 && x[preferred] - x[line_start] >= width / 2) return preferred;
  return last_fitting != 0 ? last_fitting : first;
}

struct Paragraph {
  size_t start = 0;  // absolute offset of the first unit
  size_t count = 0;
  std::vector<float> x;  // count + 1 caret positions
};

std::vector<Paragraph> measure_paragraphs(const char16_t* units, size_t count,
                                          const char* font_family, TextMeasureFn measure,
                                          void* context, float font_size, TextMetrics& metrics) {
  std::vector<Paragraph> paragraphs;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < count && units[end] != u'\n') ++end;
    Paragraph paragraph{start, end - start, std::vector<float>(end - start + 1, 0.0f)};
    if (measure != nullptr) {
      measure(units + start, paragraph.count, font_family, paragraph.x.data(), &metrics, context,
              font_size);
    }
    paragraphs.push_back(std::move(paragraph));
    if (end == count) break;
    start = end + 1;
  }
  return paragraphs;
}

// The widest single grapheme cluster that does not start with a space or tab.
float widest_cluster(const char16_t* units, const Paragraph& paragraph) {
  const char16_t* text = units + paragraph.start;
  float widest = 0;
  size_t cluster_start = 0;
  for (size_t k = 1; k <= paragraph.count; ++k) {
    if (k < paragraph.count && !is_grapheme_boundary(text, paragraph.count, k)) continue;
    if (!is_space_or_tab(text[cluster_start])) {
      widest = std::max(widest, paragraph.x[k] - paragraph.x[cluster_start]);
    }
    cluster_start = k;
  }
  return widest;
}

// The widest maximal run of units that are neither space nor tab.
float widest_word(const char16_t* units, const Paragraph& paragraph) {
  const char16_t* text = units + paragraph.start;
  float widest = 0;
  size_t i = 0;
  while (i < paragraph.count) {
    if (is_space_or_tab(text[i])) {
      ++i;
      continue;
    }
    const size_t word_start = i;
    while (i < paragraph.count && !is_space_or_tab(text[i])) ++i;
    widest = std::max(widest, paragraph.x[i] - paragraph.x[word_start]);
  }
  return widest;
}

// An auto-width box widens to its widest word up to max_em, and no box is narrower than its
// widest cluster; a box without a width does not wrap.
float wrap_width(const char16_t* units, const std::vector<Paragraph>& paragraphs, float font_size,
                 float box_width, float max_em) {
  if (box_width <= 0) return box_width;
  float cluster = 0;
  float word = 0;
  for (const Paragraph& paragraph : paragraphs) {
    cluster = std::max(cluster, widest_cluster(units, paragraph));
    word = std::max(word, widest_word(units, paragraph));
  }
  return std::max(cluster, std::max(box_width, std::min(font_size * max_em, word)));
}

void append_lines(const char16_t* units, const Paragraph& paragraph, float width,
                  std::vector<TextLine>& lines) {
  const std::vector<size_t> starts =
      break_paragraph(units + paragraph.start, paragraph.count, paragraph.x.data(), width);
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t start = starts[i];
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : paragraph.count;
    TextLine line;
    line.start = paragraph.start + start;
    line.end = paragraph.start + end;
    line.wrapped = i > 0;
    line.x.reserve(end - start + 1);
    for (size_t k = start; k <= end; ++k) line.x.push_back(paragraph.x[k] - paragraph.x[start]);
    lines.push_back(std::move(line));
  }
}

// Trailing spaces and tabs are left out of the measured width, so they do not push centred or
// right-aligned text to the left.
void align_lines(const char16_t* units, float width, uint8_t align, std::vector<TextLine>& lines) {
  float reference = width;
  if (reference <= 0) {
    reference = 0;
    for (const TextLine& line : lines) reference = std::max(reference, line.x.back());
  }
  const float factor = align == static_cast<uint8_t>(TextAlignment::kCenter) ? 0.5f : 1.0f;
  for (TextLine& line : lines) {
    size_t trimmed_end = line.end;
    while (trimmed_end > line.start && is_space_or_tab(units[trimmed_end - 1])) --trimmed_end;
    const float offset = std::max(0.0f, (reference - line.x[trimmed_end - line.start]) * factor);
    line.align_offset = offset;
    for (float& x : line.x) x += offset;
  }
}

}  // namespace

size_t TextLayout::line_at(size_t offset) const {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].end >= offset) return i;
  }
  return lines.empty() ? 0 : lines.size() - 1;
}

float TextLayout::x_at(size_t offset) const {
  if (lines.empty()) return 0;
  const TextLine& line = lines[line_at(offset)];
  if (line.x.empty()) return 0;
  const size_t index = offset > line.start ? offset - line.start : 0;
  return line.x[std::min(index, line.x.size() - 1)];
}

float TextLayout::content_width() const {
  float widest = 0;
  for (const TextLine& line : lines) {
    if (!line.x.empty()) widest = std::max(widest, line.x.back() - line.align_offset);
  }
  return widest;
}

TextLayout layout_text(const char16_t* units, size_t count, const char* font_family,
                       TextMeasureFn measure, void* context, float font_size, float box_width,
                       float max_em, uint8_t align) {
  if (units == nullptr) count = 0;
  TextLayout layout;
  const std::vector<Paragraph> paragraphs =
      measure_paragraphs(units, count, font_family, measure, context, font_size, layout.metrics);
  const float width = wrap_width(units, paragraphs, font_size, box_width, max_em);
  layout.width = std::max(width, 0.0f);
  for (const Paragraph& paragraph : paragraphs) append_lines(units, paragraph, width, layout.lines);
  if (align != static_cast<uint8_t>(TextAlignment::kLeft)) {
    align_lines(units, width, align, layout.lines);
  }
  return layout;
}

std::vector<size_t> break_paragraph(const char16_t* units, size_t count, const float* x,
                                    float width) {
  std::vector<size_t> starts{0};
  if (count == 0 || !(width > 0)) return starts;
  size_t line_start = 0;
  size_t i = 0;
  for (;;) {
    while (i < count && is_space_or_tab(units[i])) ++i;
    if (i == count) break;
    const size_t word_start = i;
    size_t word_end = i;
    while (word_end < count && !is_space_or_tab(units[word_end])) ++word_end;
    if (!is_cjk(units[word_start]) && line_start < word_start &&
        x[word_end] - x[line_start] > width) {
      line_start = word_start;
      starts.push_back(line_start);
    }
    while (x[word_end] - x[line_start] > width) {
      const size_t cut =
          break_inside_word(units, count, x, width, line_start, word_start, word_end);
      if (cut <= line_start) break;
      line_start = cut;
      starts.push_back(line_start);
    }
    i = word_end;
  }
  return starts;
}

}  // namespace vantle::annotation
