// Sized fonts: advances, metrics and cap height as cairo measures them.
#include "annotation/render/font.h"

#include "annotation/render/font_manager.h"

#include <gtest/gtest.h>

#include <limits>

namespace vantle::annotation {
namespace {

// Measures fonts made from one shared face against that face's design units, then covers unusable
// sizes, a missing face and moves. The expected values hold only while the alias table binds Arial
// to Liberation Sans at the regular weight.
const FontFace* arial() { return shared_font_manager().primary_face("Arial"); }

// Liberation Sans: ascent 1854, descent 434, cap height 1409, H advance 1479 (units of 2048).
TEST(Font, MeasuresInTheFacesProportionsAtAnySize) {
  const float sizes[] = {10, 52, 300};
  for (const float size : sizes) {
    SCOPED_TRACE(size);
    const Font font = make_font(arial(), size);
    ASSERT_NE(font.scaled_font(), nullptr);
    // Design units scale by size / 2048, so at size 52 the ascent is 52 * 1854 / 2048, about
    // 47.07. The tolerance grows with the size, here 0.0052.
    EXPECT_NEAR(font.ascent(), size * 1854 / 2048, size * 1e-4);
    EXPECT_NEAR(font.descent(), size * 434 / 2048, size * 1e-4);
    EXPECT_NEAR(font.cap_height(), size * 1409 / 2048, size * 1e-3);
    EXPECT_NEAR(font.advance(arial()->glyph_for(U'H')), size * 1479 / 2048, size * 1e-4);
  }
}

TEST(Font, SizeLimits) {
  struct Case {
    const char* name;
    float size;
    float used;
  } cases[] = {
      {"ordinary", 24, 24},
      {"zero", 0, 0},
      {"negative", -3, 0},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
      {"past the largest", 1e6f, kMaxFontSize},
      {"infinite", std::numeric_limits<float>::infinity(), kMaxFontSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Font font = make_font(arial(), c.size);
    // NaN equals nothing, itself included, so this fails if a NaN size is stored instead of
    // becoming 0.
    EXPECT_EQ(font.size(), c.used);
    EXPECT_EQ(font.scaled_font() != nullptr, c.used > 0);
    EXPECT_EQ(font.ascent() > 0, c.used > 0);
  }
}

TEST(Font, NoFaceMeasuresNothing) {
  const Font font = make_font(nullptr, 20);
  EXPECT_EQ(font.scaled_font(), nullptr);
  EXPECT_EQ(font.advance(1), 0);
  EXPECT_EQ(font.ascent(), 0);
  EXPECT_EQ(font.cap_height(), 0);
}

TEST(Font, MovingHandsOverTheScaledFont) {
  Font first = make_font(arial(), 20);
  // Keeps the raw pointer from before the moves, so the later comparisons show the same cairo
  // object being passed along and not a new one of equal size.
  cairo_scaled_font_t* scaled = first.scaled_font();
  Font second = std::move(first);
  EXPECT_EQ(second.scaled_font(), scaled);
  Font third;
  // Assigning to an existing Font exercises move assignment, whereas the line that makes second
  // uses the move constructor.
  third = std::move(second);
  EXPECT_EQ(third.scaled_font(), scaled);
  EXPECT_EQ(third.size(), 20);
}

}  // namespace
}  // namespace vantle::annotation
