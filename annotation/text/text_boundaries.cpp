// Caret stops in UTF-16 text, from small fixed tables rather than a Unicode library: the editor
// needs only code points, space-separated words, line-feed lines and unbreakable clusters.
#include "annotation/text/text_boundaries.h"

#include <algorithm>

#include "annotation/text/utf16.h"

namespace vantle::annotation {
namespace {

enum class CharClass { kSpace, kWord, kOther };

// Only ASCII is told apart: every code point from U+0080 up reads as part of a word.
CharClass class_of(char32_t code_point) {
  if (code_point == 0x09 || code_point == 0x0A || code_point == 0x0D || code_point == 0x20) {
    return CharClass::kSpace;
  }
  if (code_point >= 0x80) return CharClass::kWord;
  if ((code_point >= '0' && code_point <= '9') || (code_point >= 'A' && code_point <= 'Z') ||
      (code_point >= 'a' && code_point <= 'z')) {
    return CharClass::kWord;
  }
  return CharClass::kOther;
}

// The code point that starts at offset (offset < count); a lone surrogate stands for itself.
char32_t code_point_at(const char16_t* units, size_t count, size_t offset) {
  const char32_t unit = units[offset];
  if (is_high_surrogate(unit) && offset + 1 < count && is_low_surrogate(units[offset + 1])) {
    return (unit - 0xD800) * 0x400 + (units[offset + 1] - 0xDC00) + 0x10000;
  }
  return unit;
}

// The code point that ends at offset (offset > 0).
char32_t code_point_before(const char16_t* units, size_t count, size_t offset) {
  return code_point_at(units, count, prev_code_point(units, count, offset));
}

bool is_space_before(const char16_t* units, size_t count, size_t offset) {
  return class_of(code_point_before(units, count, offset)) == CharClass::kSpace;
}

bool is_space_at(const char16_t* units, size_t count, size_t offset) {
  return class_of(code_point_at(units, count, offset)) == CharClass::kSpace;
}

bool in_range(char32_t unit, char32_t first, char32_t last) { return unit >= first && unit <= last; }

// Vowel signs and viramas of the Indic blocks U+0900 to U+0DFF share one layout per block.
bool is_indic_mark(char32_t unit) {
  if (unit < 0x0900 || unit > 0x0DFF) return false;
  const char32_t low = unit & 0x7F;
  return low <= 0x03 || (in_range(low, 0x3A, 0x4F) && low != 0x3D) || in_range(low, 0x51, 0x57) ||
         in_range(low, 0x62, 0x63);
}

bool is_combining_mark(char32_t unit) {
  if (in_range(unit, 0x0591, 0x05C7)) {
    return unit != 0x05BE && unit != 0x05C0 && unit != 0x05C3 && unit != 0x05C6;
  }
  if (in_range(unit, 0x06D6, 0x06ED)) {
    return unit != 0x06DD && unit != 0x06DE && unit != 0x06E5 && unit != 0x06E6 && unit != 0x06E9;
  }
  return in_range(unit, 0x0300, 0x036F) || in_range(unit, 0x0483, 0x0489) ||
         in_range(unit, 0x0610, 0x061A) || in_range(unit, 0x064B, 0x065F) || unit == 0x0670 ||
         is_indic_mark(unit) || unit == 0x0E31 || in_range(unit, 0x0E34, 0x0E3A) ||
         in_range(unit, 0x0E47, 0x0E4E) || unit == 0x0EB1 || in_range(unit, 0x0EB4, 0x0EBC) ||
         in_range(unit, 0x0EC8, 0x0ECD) || in_range(unit, 0x1160, 0x11FF) ||
         in_range(unit, 0x1AB0, 0x1AFF) || in_range(unit, 0x1DC0, 0x1DFF) ||
         in_range(unit, 0x20D0, 0x20FF) || in_range(unit, 0x3099, 0x309A) ||
         in_range(unit, 0xFE00, 0xFE0F) || in_range(unit, 0xFE20, 0xFE2F);
}

// The supplementary code point whose surrogate pair starts at offset, or 0.
char32_t pair_at(const char16_t* units, size_t count, size_t offset) {
  if (offset + 1 >= count) return 0;
  if (!is_high_surrogate(units[offset]) || !is_low_surrogate(units[offset + 1])) return 0;
  return code_point_at(units, count, offset);
}

bool is_regional_indicator(char32_t code_point) { return in_range(code_point, 0x1F1E6, 0x1F1FF); }

// Flags are pairs of regional indicators: the one at offset completes a flag when an odd
// number of them runs right up to it.
bool completes_flag(const char16_t* units, size_t count, size_t offset) {
  size_t preceding = 0;
  for (size_t p = offset; p >= 2 && is_regional_indicator(pair_at(units, count, p - 2)); p -= 2) {
    ++preceding;
  }
  return preceding % 2 == 1;
}

}  // namespace

size_t prev_code_point(const char16_t* units, size_t count, size_t offset) {
  offset = std::min(offset, count);
  if (offset <= 1) return 0;
  if (is_low_surrogate(units[offset - 1]) && is_high_surrogate(units[offset - 2])) {
    return offset - 2;
  }
  return offset - 1;
}

size_t next_code_point(const char16_t* units, size_t count, size_t offset) {
  if (offset >= count) return count;
  if (is_high_surrogate(units[offset]) && offset + 1 < count &&
      is_low_surrogate(units[offset + 1])) {
    return offset + 2;
  }
  return offset + 1;
}

size_t prev_word_start(const char16_t* units, size_t count, size_t offset) {
  size_t position = std::min(offset, count);
  while (position > 0 && is_space_before(units, count, position)) {
    position = prev_code_point(units, count, position);
  }
  if (position == 0) return 0;
  const CharClass word_class = class_of(code_point_before(units, count, position));
  while (position > 0 && class_of(code_point_before(units, count, position)) == word_class) {
    position = prev_code_point(units, count, position);
  }
  return position;
}

size_t next_word_end(const char16_t* units, size_t count, size_t offset) {
  size_t position = std::min(offset, count);
  while (position < count && is_space_at(units, count, position)) {
    position = next_code_point(units, count, position);
  }
  if (position == count) return count;
  const CharClass word_class = class_of(code_point_at(units, count, position));
  while (position < count && class_of(code_point_at(units, count, position)) == word_class) {
    position = next_code_point(units, count, position);
  }
  return position;
}

TextRange word_range_at(const char16_t* units, size_t count, size_t offset) {
  offset = std::min(offset, count);
  const bool space_after = offset == count || is_space_at(units, count, offset);
  const bool space_before = offset == 0 || is_space_before(units, count, offset);
  const bool want_space = space_after && space_before;
  TextRange range{offset, offset};
  while (range.start > 0 && is_space_before(units, count, range.start) == want_space) {
    range.start = prev_code_point(units, count, range.start);
  }
  while (range.end < count && is_space_at(units, count, range.end) == want_space) {
    range.end = next_code_point(units, count, range.end);
  }
  return range;
}

TextRange line_range_at(const char16_t* units, size_t count, size_t offset) {
  offset = std::min(offset, count);
  TextRange range{offset, offset};
  while (range.start > 0 && units[range.start - 1] != u'\n') --range.start;
  while (range.end < count && units[range.end] != u'\n') ++range.end;
  return range;
}

bool is_grapheme_boundary(const char16_t* units, size_t count, size_t offset) {
  if (offset == 0 || offset >= count) return true;
  const char32_t after = units[offset];
  const char32_t before = units[offset - 1];
  if (is_high_surrogate(before) && is_low_surrogate(after)) return false;
  if (is_combining_mark(after)) return false;
  if (after == 0x200D || before == 0x200D) return false;
  if (offset == count - 1) return true;
  const char32_t pair = pair_at(units, count, offset);
  if (in_range(pair, 0x1F3FB, 0x1F3FF)) return false;
  if (is_regional_indicator(pair)) return !completes_flag(units, count, offset);
  if (in_range(pair, 0xE0020, 0xE007F) || in_range(pair, 0xE0100, 0xE01EF)) return false;
  return true;
}

}  // namespace vantle::annotation
