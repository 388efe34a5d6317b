// Which characters font fallback treats as emoji.
#include "annotation/render/emoji_presentation.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

TEST(EmojiPresentation, TellsEmojiFromText) {
  struct Case {
    char32_t code_point;
    bool emoji;
  } cases[] = {
      {U'A', false},      // Latin letter
      {U'#', false},      // a keycap base stays text
      {0x4E2D, false},    // CJK ideograph
      {0x2764, false},    // heavy black heart: text unless followed by a selector
      {0x231A, true},     // watch: first range of the plane
      {0x2B55, true},     // heavy large circle: last range of the plane
      {0x2B56, false},    // just past it
      {0x26A1, true},     // high voltage: a one-character range
      {0x1F000, true},    // first of the emoji blocks
      {0x1F600, true},    // grinning face
      {0x1F3FB, true},    // skin-tone modifier
      {0x1F1E6, true},    // regional indicator
      {0x1FAFF, true},    // last of the emoji blocks
      {0x1FB00, false},   // legacy computing symbols
      {0xFFFD, false},    // replacement character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c.code_point));
    EXPECT_EQ(is_emoji_presentation(c.code_point), c.emoji);
  }
}

}  // namespace
}  // namespace vantle::annotation
