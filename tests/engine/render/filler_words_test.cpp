// Seeded filler text: length against the budget, capitalisation, only listed words, determinism.
#include "annotation/render/filler_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace vantle::annotation {
namespace {

// Checks generated filler text by splitting it back into words and looking each one up in
// kFillerWords. The budget test runs every budget with several seeds, while the second test
// compares whole strings for repeatability. Splitting on whitespace hides repeated spaces, so
// spacing is checked on the raw text instead.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

bool listed(std::string word) {
  // Lowers the first letter of the local copy so that a capitalised opening word can match the
  // list. The cast is needed because std::tolower is undefined for negative char values.
  word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
  return std::find(kFillerWords.begin(), kFillerWords.end(), word) != kFillerWords.end();
}

TEST(FillerWords, BudgetTable) {
  const std::size_t longest = std::max_element(kFillerWords.begin(), kFillerWords.end(), [](auto a, auto b) {
                                return a.size() < b.size();
                              })->size();
  struct Case {
    const char* name;
    std::int64_t budget;
  } cases[] = {
      {"budget 0 gives nothing", 0},
      {"negative budget gives nothing", -5},
      {"budget 1 gives exactly one word", 1},
      {"a line's worth", 60},
      {"a long line", 500},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed : {0ull, 1ull, 0xDEADBEEFull}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      const std::string text = filler_words(seed, c.budget);
      if (c.budget <= 0) {
        EXPECT_TRUE(text.empty());
        continue;
      }
      EXPECT_GE(static_cast<std::int64_t>(text.size()), c.budget);
      // A text one character short of the budget may still take a space and the longest word: for
      // 60 that is 59 + 1 + longest, the greatest length accepted here.
      EXPECT_LT(text.size(), static_cast<std::size_t>(c.budget) + 1 + longest);
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[0])));
      EXPECT_EQ(text.find("  "), std::string::npos);
      const auto words = words_of(text);
      if (c.budget == 1) {
        EXPECT_EQ(words.size(), 1u);
      }
      for (const auto& word : words) EXPECT_TRUE(listed(word)) << word;
    }
  }
}

TEST(FillerWords, SeededAndStable) {
  EXPECT_EQ(filler_words(12, 80), filler_words(12, 80));
  EXPECT_NE(filler_words(12, 80), filler_words(13, 80));
  // A larger budget continues the same sequence of words.
  const std::string short_text = filler_words(12, 30);
  // Compares only the first short_text.size() characters, so the shorter text must be an exact
  // prefix, its last word included.
  EXPECT_EQ(filler_words(12, 80).compare(0, short_text.size(), short_text), 0);
}

}  // namespace
}  // namespace vantle::annotation
