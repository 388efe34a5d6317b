// Where the caret may stop in UTF-16 text: code points, words, lines and grapheme clusters.
// Pure functions over (units, count); they never read outside [0, count) and clamp every offset.
#pragma once

#include <cstddef>

namespace vantle::annotation {

// A half-open span of UTF-16 offsets.
struct TextRange {
  size_t start = 0;
  size_t end = 0;

  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A character step: a surrogate pair is one step, a combining mark is a step of its own.
size_t prev_code_point(const char16_t* units, size_t count, size_t offset);
size_t next_code_point(const char16_t* units, size_t count, size_t offset);

// Word steps: a word is a maximal run of letters and digits (with every non-ASCII character),
// or a maximal run of ASCII punctuation; spaces before it are skipped.
size_t prev_word_start(const char16_t* units, size_t count, size_t offset);
size_t next_word_end(const char16_t* units, size_t count, size_t offset);

// Double click: the run of non-space characters the offset touches, or the run of spaces
// around it when it touches only spaces.
TextRange word_range_at(const char16_t* units, size_t count, size_t offset);

// Triple click: the line-feed-delimited line around the offset, without its line feeds.
TextRange line_range_at(const char16_t* units, size_t count, size_t offset);

// Whether a line may break before the unit at offset; meant for 1 <= offset < count, and
// answers true outside that range.
bool is_grapheme_boundary(const char16_t* units, size_t count, size_t offset);

}  // namespace vantle::annotation
