// Caret stops: code-point, word, double-click, triple-click and grapheme-cluster boundaries.
#include "annotation/text/text_boundaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace vantle::annotation {
namespace {

// Text builders for supplementary characters, spelled as code points.
std::u16string pair_of(char32_t code_point) {
  // Taking 0x10000 off leaves at most 20 bits: the top ten select the high surrogate, the low ten
  // the low one. For 0x1F44B, v is 0xF44B, so the units are 0xD800 + 0x3D = 0xD83D and 0xDC00 +
  // 0x4B = 0xDC4B. The argument must be 0x10000 or more, because the unsigned subtraction would
  // wrap below that.
  const char32_t v = code_point - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}
// Each of these strings is two UTF-16 units long, so one symbol moves the offsets in the tables
// below by 2.
const std::u16string kFlagD = pair_of(0x1F1E9);  // regional indicator D
const std::u16string kFlagE = pair_of(0x1F1EA);  // regional indicator E
const std::u16string kWave = pair_of(0x1F44B);   // waving hand
const std::u16string kTone = pair_of(0x1F3FD);   // medium skin tone

// Offsets and expected results count UTF-16 units, not characters, which is why a caret can be
// asked for inside a surrogate pair.
struct OffsetCase {
  const char* name;
  std::u16string text;
  size_t offset;
  size_t expected;
};

using StepFn = size_t (*)(const char16_t*, size_t, size_t);

// The four step functions share one signature, so one loop serves both directions and both step
// sizes. The trace names the failing row, and EXPECT rather than ASSERT lets the remaining rows
// run.
void check_steps(StepFn step, const std::vector<OffsetCase>& cases) {
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(step(c.text.data(), c.text.size(), c.offset), c.expected);
  }
}

// In smile the pair fills units 1 and 2, so stepping back from 3 (after it) and from 2 (inside it)
// must both land on 1. An offset past the end is first clamped to the length: 9 in "ab" becomes 2,
// and the step then gives 1.
TEST(CodePointStep, NeverSplitsASurrogatePair) {
  const std::u16string smile = u"a" + pair_of(0x1F600) + u"b";
  check_steps(prev_code_point, {
      {"start stays at 0", u"ab", 0, 0},
      {"offset 1 goes to 0", u"ab", 1, 0},
      {"plain letter", u"ab", 2, 1},
      {"past the end is clamped first", u"ab", 9, 1},
      {"over a pair", smile, 3, 1},
      {"inside a pair", smile, 2, 1},
      {"combining mark is its own step", u"e\u0301", 2, 1},
      {"lone low surrogate", u"a\xDE00", 2, 1},
      {"empty text", u"", 3, 0},
  });
  // A high surrogate counts as a pair only if a low one follows; otherwise it is a step of one
  // unit. The literal before the letter is written in two pieces because a hex escape takes in
  // every hex digit after it, and "a" is one.
  check_steps(next_code_point, {
      {"plain letter", u"ab", 0, 1},
      {"at the end", u"ab", 2, 2},
      {"past the end", u"ab", 7, 2},
      {"over a pair", smile, 1, 3},
      {"high surrogate at the end", u"a\xD83D", 1, 2},
      {"high surrogate before a letter", u"\xD83D" u"a", 0, 1},
      {"combining mark is its own step", u"e\u0301", 1, 2},
  });
}

// Both directions pass over white space first and then over one run of a single class, either word
// characters or everything else. Going back from 4 in "ab. ", the space is skipped to 3 and the
// run holding the full stop starts at 2. If only white space is left, the step ends at the edge of
// the text.
TEST(WordStep, RunsOfOneClassAreWords) {
  check_steps(prev_word_start, {
      {"from the end skips the space; the full stop is a word", u"ab. ", 4, 2},
      {"from before the full stop", u"ab. ", 2, 0},
      {"only spaces reach 0", u"   ", 3, 0},
      {"inside a word", u"hello world", 8, 6},
      {"accented and CJK letters are word characters", u"x caf\u00e9\u4e2d", 7, 2},
      {"no-break space is a word character", u"a\u00a0b", 3, 0},
      {"emoji pair stays whole", u"a " + kWave, 4, 2},
      {"punctuation run", u"a...b", 4, 1},
      {"clamped past the end", u"ab", 10, 0},
  });
  // Line feeds and tabs are skipped like spaces, so "\n\tab" goes from 0 over two units of white
  // space and then to the word's end at 4. Two emoji in a row form one run of the other class,
  // four units long.
  check_steps(next_word_end, {
      {"from 0 stops before the full stop", u"ab. ", 0, 2},
      {"the full stop is a word", u"ab. ", 2, 3},
      {"trailing spaces run to the end", u"ab  ", 2, 4},
      {"skips line feed and tab", u"\n\tab", 0, 4},
      {"control character is other", u"a\x01" u"b", 0, 1},
      {"DEL is other", u"a\x7F\x7F" u"b", 1, 3},
      {"emoji run", kWave + kWave + u" x", 0, 4},
      {"clamped past the end", u"ab", 5, 2},
  });
}

// Unlike the word steps, a full stop between letters does not end the run here: "a.b" is selected
// whole. An offset lies between two units and so touches both; when one side is a word and the
// other a space, the word wins. Spaces are selected only when no word is touched, as at 3 in "ab
// cd", which gives 2 to 5.
TEST(WordRangeAt, DoubleClickSelectsTheTouchedRun) {
  struct Case {
    const char* name;
    std::u16string text;
    size_t offset;
    TextRange expected;
  } cases[] = {
      {"full stop between letters joins them", u"a.b", 1, {0, 3}},
      {"click just after a word takes the word", u"ab cd", 2, {0, 2}},
      {"click just before a word takes the word", u"ab  cd", 4, {4, 6}},
      {"between two spaces takes the spaces", u"ab   cd", 3, {2, 5}},
      {"at the end of a word at the end", u"ab", 2, {0, 2}},
      {"start of a text of spaces", u"  ", 0, {0, 2}},
      {"empty text", u"", 0, {0, 0}},
      {"offset clamped", u"ab", 9, {0, 2}},
      {"stops at a line feed", u"ab\ncd", 1, {0, 2}},
      {"keeps a surrogate pair whole", kWave + u" x", 1, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(word_range_at(c.text.data(), c.text.size(), c.offset), c.expected);
  }
}

// The range leaves out the line feed that ends the line. In "ab\ncd" offset 2 is still on the
// first line and 3 is on the second. A line with nothing in it gives an empty range at the clamped
// offset, such as 3 to 3 after the final feed of "ab\n".
TEST(LineRangeAt, TripleClickFollowsLineFeedsOnly) {
  struct Case {
    const char* name;
    std::u16string text;
    size_t offset;
    TextRange expected;
  } cases[] = {
      {"middle line", u"ab\ncd\nef", 4, {3, 5}},
      {"at a line feed the line before it", u"ab\ncd", 2, {0, 2}},
      {"just after a line feed", u"ab\ncd", 3, {3, 5}},
      {"carriage return does not delimit", u"ab\rcd", 1, {0, 5}},
      {"empty last line", u"ab\n", 3, {3, 3}},
      {"empty line between feeds", u"a\n\nb", 2, {2, 2}},
      {"empty text", u"", 0, {0, 0}},
      {"offset clamped", u"ab\ncd", 40, {3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(line_range_at(c.text.data(), c.text.size(), c.offset), c.expected);
  }
}

// The offsets of a text at which is_grapheme_boundary says a break may come.
std::vector<size_t> boundaries_of(const std::u16string& text) {
  std::vector<size_t> out;
  // Only interior offsets are listed, since 0 and the length are boundaries for any text. An empty
  // result therefore means the whole text is one cluster.
  for (size_t k = 1; k < text.size(); ++k) {
    if (is_grapheme_boundary(text.data(), text.size(), k)) out.push_back(k);
  }
  return out;
}

// Whether two regional indicators join depends on how many come before the offset, not just on the
// two neighbours. In the text of two flags, offsets 2 and 6 have an odd number of indicators
// before them and join, while 4 has two before it and breaks. The avagraha and maqaf rows guard
// characters whose code points lie close to those of combining marks, so a range drawn too wide
// would fail there.
TEST(GraphemeBoundary, ClustersTable) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<size_t> boundaries;
  } cases[] = {
      {"letters", u"abc", {1, 2}},
      {"surrogate pair is one cluster", u"a" + pair_of(0x1F600) + u"b", {1, 3}},
      {"combining acute stays on its base", u"e\u0301x", {2}},
      {"two combining marks", u"a\u0301\u0323b", {3}},
      {"variation selector", u"\u2764\uFE0Fx", {2}},
      {"Devanagari vowel sign", u"\u0915\u093Fx", {2}},
      {"Devanagari nukta-free letter after letter", u"\u0915\u0915", {1}},
      {"Devanagari avagraha 0x3D is not a mark", u"\u0915\u093D", {1}},
      {"Hebrew point", u"\u05D0\u05B8x", {2}},
      {"Hebrew maqaf is not a mark", u"\u05D0\u05BEx", {1, 2}},
      {"Thai vowel above", u"\u0E01\u0E34x", {2}},
      {"Hangul jungseong joins", u"\u1100\u1161x", {2}},
      {"two regional indicators are one flag", kFlagD + kFlagE, {}},
      {"third indicator starts a new cluster", kFlagD + kFlagE + kFlagD, {4}},
      {"two flags", kFlagD + kFlagE + kFlagD + kFlagE, {4}},
      {"indicator after a letter", u"a" + kFlagD + kFlagE, {1}},
      {"skin tone stays on its hand", kWave + kTone + u"x", {4}},
      {"zero width joiner binds both sides", kWave + u"\u200D" + kWave + u"x", {5}},
      {"tag characters stay", pair_of(0x1F3F4) + pair_of(0xE0067) + pair_of(0xE007F) + u"x",
       {6}},
      {"supplementary variation selector", u"\u845B" + pair_of(0xE0100) + u"x", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(boundaries_of(c.text), c.boundaries);
  }
}

// The null pointer with size 0 shows that the offset is checked before any unit is read. Offset 1,
// between the letter and its accent, is left out because it is inside the text and no boundary.
TEST(GraphemeBoundary, OffsetsOutsideTheTextAreBoundariesAndReadNothing) {
  const std::u16string text = u"e\u0301";
  EXPECT_TRUE(is_grapheme_boundary(text.data(), text.size(), 0));
  EXPECT_TRUE(is_grapheme_boundary(text.data(), text.size(), 2));
  EXPECT_TRUE(is_grapheme_boundary(text.data(), text.size(), 50));
  EXPECT_TRUE(is_grapheme_boundary(nullptr, 0, 0));
}

// Random units, surrogate halves included, in a buffer of exactly their size, so the address
// sanitizer sees any read past the end; every answer must stay inside the text and move the
// right way.
TEST(Boundaries, RandomUnitsStayInsideTheText) {
  // High and low halves are drawn independently, so the texts contain whole pairs, reversed pairs
  // and lone halves. Some neighbours combine into meaningful symbols: 0xD83C with 0xDDE9 is an
  // indicator, 0xD83C with 0xDFFD a skin tone and 0xD83D with 0xDC4B the hand.
  const char16_t alphabet[] = {u'a', u' ', u'.', u'\n', 0x0301, 0x200D, 0xD83C, 0xDDE9,
                               0xD83D, 0xDC4B, 0xDFFD, 0x4E2D};
  // The fixed seed makes every run produce the same texts, so the round number in a failure is
  // enough to find its input again. The generator relies on unsigned arithmetic wrapping at 64
  // bits.
  uint64_t state = 0x2545F4914F6CDD1Du;
  for (int round = 0; round < 500; ++round) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The top four bits give 0 to 15, so the length is 1 to 16. It must not be 0, because count -
    // 1 is computed below.
    const size_t count = (state >> 60) + 1;
    std::vector<char16_t> units(count);
    for (char16_t& unit : units) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      // Bits from 33 up are used because the low bits of such a generator repeat after short
      // periods.
      unit = alphabet[(state >> 33) % std::size(alphabet)];
    }
    const char16_t* text = units.data();
    // Going to count + 1 includes one offset beyond the end, which exercises the clamping.
    for (size_t offset = 0; offset <= count + 1; ++offset) {
      SCOPED_TRACE(testing::Message() << "round " << round << " offset " << offset);
      const size_t clamped = std::min(offset, count);
      // A code-point step must really move, except at the edges. At offset 0 the max turns the
      // bound into 1, so staying at 0 passes; at the end the min below turns it into count - 1, so
      // staying at count passes.
      EXPECT_LT(prev_code_point(text, count, offset), std::max<size_t>(clamped, 1));
      EXPECT_GT(next_code_point(text, count, offset), std::min(clamped, count - 1));
      EXPECT_LE(prev_word_start(text, count, offset), clamped);
      EXPECT_GE(next_word_end(text, count, offset), clamped);
      EXPECT_LE(next_word_end(text, count, offset), count);
      // Both ranges must contain the clamped offset, with either end allowed to equal it, and must
      // not reach past the text.
      for (const TextRange range : {word_range_at(text, count, offset),
                                    line_range_at(text, count, offset)}) {
        EXPECT_LE(range.start, clamped);
        EXPECT_GE(range.end, clamped);
        EXPECT_LE(range.end, count);
      }
      // No answer is expected for random units; the call is made only for the reads it performs.
      is_grapheme_boundary(text, count, offset);
    }
  }
}

}  // namespace
}  // namespace vantle::annotation
