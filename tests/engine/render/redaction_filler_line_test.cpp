// Filler lines: the words fitted to a line's width and the line drawn in its ink colour inside its box.
#include "annotation/render/redaction_filler_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "annotation/render/filler_words.h"
#include "tests/engine/render/test_canvas.h"

namespace vantle::annotation {
namespace {

using testing::near;
using testing::Pixel;
using testing::TestCanvas;

// Checks that filler text is a selection from a seeded run of words, limited by the line's width,
// and that drawing it keeps to the line's sides and colour. The tests split both the fitted text
// and a longer seeded text at spaces and compare them word by word, so no expected wording is
// written down. The last test scans every pixel of a small canvas instead.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(RedactionFillerLine, TheDefaultFaceAndItsCapitals) {
  ASSERT_NE(filler_typeface(), nullptr);
  EXPECT_GT(filler_cap_ratio(), 0.5f);
  EXPECT_LT(filler_cap_ratio(), 0.9f);
}

TEST(RedactionFillerLine, WordsFitWithinATenthOverTheLine) {
  const Font font = make_font(filler_typeface(), 20);
  struct Case {
    std::uint64_t seed;
    float width;
    std::size_t at_least_words;
  } cases[] = {{1, 1, 1}, {1, 60, 1}, {2, 200, 2}, {3, 600, 6}, {4, 2000, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "seed " << c.seed << " width " << c.width);
    const std::string text = fit_filler_words(font, c.seed, c.width);
    const std::vector<std::string> chosen = words_of(text);
    ASSERT_GE(chosen.size(), c.at_least_words);
    // A lone word is exempt from the limit: even at width 1, where the limit is 1.1 pixels, one
    // word must come back.
    if (chosen.size() > 1) {
      EXPECT_LE(filler_text_width(font, text), 1.1f * c.width);
    }

    // The chosen words are the seeded words in their order, starting with the first, capitalised one.
    const std::vector<std::string> offered = words_of(filler_words(c.seed, 4000));
    EXPECT_EQ(chosen.front(), offered.front());
    std::size_t next = 0;
    // The search index only moves forward, so skipped words are passed over, but a word taken out
    // of turn runs the index to the end and fails.
    for (const std::string& word : chosen) {
      while (next < offered.size() && offered[next] != word) ++next;
      ASSERT_LT(next, offered.size()) << word << " is out of order";
      ++next;
    }
  }
}

TEST(RedactionFillerLine, AWordThatWouldOverflowIsSkipped) {
  // Narrow enough that some later word must be skipped while shorter ones after it still fit.
  const Font font = make_font(filler_typeface(), 20);
  bool skipped_some = false;
  // One seed may happen to give words that all fit in a row, so up to 20 are tried and the first
  // that shows a skip ends the search.
  for (std::uint64_t seed = 1; seed <= 20 && !skipped_some; ++seed) {
    const float width = 150;
    const std::vector<std::string> chosen = words_of(fit_filler_words(font, seed, width));
    const std::vector<std::string> offered = words_of(filler_words(seed, 400));
    // If fitting merely stopped at the first overflow, the chosen words would be a prefix of the
    // offered ones. A mismatch with that prefix shows that a word was left out and a later one
    // taken. The size check comes first because std::equal reads as many offered words as were
    // chosen.
    skipped_some = chosen.size() < offered.size() && chosen.size() > 1 &&
                   !std::equal(chosen.begin(), chosen.end(), offered.begin());
  }
  EXPECT_TRUE(skipped_some);
}

TEST(RedactionFillerLine, DrawnInTheInkColourWithinItsBox) {
  TestCanvas canvas(200, 60, 0xFFFFFF);
  RedactionLine line;
  line.left = 10;
  line.right = 190;
  line.top = 20;
  line.bottom = 36;
  line.baseline = 32;
  line.color = 0xFF103070;
  draw_filler_line(canvas.cr(), line, 5, 0);
  int ink = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Pixel p = canvas.at(x, y);
      // Tolerance 0 makes even faint antialiased edges count as ink for the position check, while
      // the count below takes only pixels in the exact line colour.
      if (near(p, Pixel{255, 255, 255, 255}, 0)) continue;
      EXPECT_TRUE(x >= 10 && x < 190) << "ink left of or right of the line at " << x << ", " << y;
      if (near(p, Pixel{0x10, 0x30, 0x70, 255}, 0)) ++ink;
    }
  }
  EXPECT_GT(ink, 100) << "solid ink in the line's colour";
}

}  // namespace
}  // namespace vantle::annotation
