// Family lookup through the alias table, face sharing, per-character fallback and the lookup
// style. The tests run with tests/fonts.conf, so the faces named here are the Debian packages'.
#include "annotation/render/font_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace vantle::annotation {
namespace {

std::string file_name(const FontFace* face) {
  return face == nullptr ? "(none)" : std::filesystem::path(face->file()).filename().string();
}

TEST(FontManager, LoadsTheAliasTable) {
  EXPECT_TRUE(shared_font_manager().valid());
  EXPECT_TRUE(shared_font_manager().has_alias_table());
}

TEST(FontManager, BindsEveryRingEntryToADistinctFace) {
  struct Case {
    const char* family;
    const char* file;
  } ring[] = {
      {"", "DejaVuSans.ttf"},                          // "System": the default family
      {"Helvetica Neue", "NimbusSans-Regular.otf"},    // the Helvetica design
      {"Avenir Next", "NotoSansDisplay-Regular.ttf"},  // humanist display sans
      {"Arial", "LiberationSans-Regular.ttf"},         // metric-compatible
      {"Georgia", "NotoSerif-Regular.ttf"},            // screen serif
      {"Times New Roman", "LiberationSerif-Regular.ttf"},
      {"Verdana", "NotoSans-Regular.ttf"},             // wide screen sans
      {"Menlo", "DejaVuSansMono.ttf"},                 // same Vera Sans Mono roots
      {"Courier New", "LiberationMono-Regular.ttf"},
      {"Futura", "URWGothic-Book.otf"},                // geometric
      {"Impact", "NimbusSansNarrow-Bold.otf"},         // condensed, always bold
      {"Marker Felt", "ComicNeue-Regular.otf"},        // casual hand lettering
  };
  std::set<const FontFace*> faces;
  for (const Case& c : ring) {
    SCOPED_TRACE(c.family);
    const FontFace* face = shared_font_manager().primary_face(c.family);
    EXPECT_EQ(file_name(face), c.file);
    faces.insert(face);
  }
  EXPECT_EQ(faces.size(), std::size(ring));
}

TEST(FontManager, BindsTheOverlayFamilies) {
  struct Case {
    const char* family;
    const char* file;
  } cases[] = {
      {"Helvetica", "NimbusSans-Regular.otf"},
      {"PingFang SC", "NotoSansCJK-Regular.ttc"},
      {"Hiragino Sans", "NotoSansCJK-Regular.ttc"},
      {"Apple Color Emoji", "NotoColorEmoji.ttf"},
      {"helvetica neue", "NimbusSans-Regular.otf"},  // family names ignore case, as fontconfig's do
      {"Liberation Mono", "LiberationMono-Regular.ttf"},  // a Debian family by its own name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(file_name(shared_font_manager().primary_face(c.family)), c.file);
  }
}

TEST(FontManager, ChineseAndJapaneseBindingsAreDifferentFacesOfOneFile) {
  FontManager& fonts = shared_font_manager();
  const FontFace* chinese = fonts.primary_face("PingFang SC");
  const FontFace* japanese = fonts.primary_face("Hiragino Sans");
  ASSERT_NE(chinese, nullptr);
  ASSERT_NE(japanese, nullptr);
  EXPECT_EQ(chinese->file(), japanese->file());
  EXPECT_NE(chinese->index(), japanese->index());
  EXPECT_NE(chinese, japanese);
}

TEST(FontManager, TheSameFileAndIndexIsTheSameFace) {
  FontManager& fonts = shared_font_manager();
  EXPECT_EQ(fonts.primary_face("Helvetica Neue"), fonts.primary_face("Helvetica"));
  EXPECT_EQ(fonts.primary_face("Helvetica Neue"), fonts.primary_face("Nimbus Sans"));
  EXPECT_EQ(fonts.primary_face(nullptr), fonts.primary_face(""));
  EXPECT_EQ(fonts.primary_face("Helvetica Neue"), fonts.fallback_face("Helvetica Neue", U'A'))
      << "fallback reaches the face the family lookup opened, not a second copy";
}

TEST(FontManager, MissingFamilyGivesTheDefaultFamily) {
  FontManager& fonts = shared_font_manager();
  const FontFace* fallback = fonts.primary_face("No Such Family 7f3a");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback, fonts.primary_face(nullptr));
}

TEST(FontManager, FindFaceAnswersOnlyForInstalledOrBoundFamilies) {
  FontManager& fonts = shared_font_manager();
  struct Case {
    const char* family;
    bool found;
  } cases[] = {
      {"Helvetica Neue", true},       // bound by the alias table
      {"Noto Sans CJK SC", true},     // installed under its own name
      {"No Such Family 7f3a", false}, // neither
      {"", false},                    // no name asked for
      {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family ? c.family : "(null)");
    const FontFace* face = fonts.find_face(c.family);
    EXPECT_EQ(face != nullptr, c.found);
    if (face != nullptr) {
      EXPECT_EQ(face, fonts.primary_face(c.family));
    }
  }
}

TEST(FontManager, MissingFamilyFallsBackInTheDefaultFamilysOrder) {
  FontManager& fonts = shared_font_manager();
  const char32_t characters[] = {0x4E2D, 0x1F600, 0x0E01 /* Thai */, 0x2200 /* for all */};
  for (const char32_t code_point : characters) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(code_point));
    EXPECT_EQ(fonts.fallback_face("No Such Family 7f3a", code_point),
              fonts.fallback_face(nullptr, code_point));
  }
}

TEST(FontManager, FallbackPrefersColourOnlyForEmoji) {
  struct Case {
    char32_t code_point;
    const char* family;  // of the face fallback picks
    bool color;
  } cases[] = {
      {0x1F600, "Noto Color Emoji", true},  // grinning face
      {0x231A, "Noto Color Emoji", true},   // watch, emoji by default
      {U'#', "DejaVu Sans", false},         // also in the emoji font (keycaps), but text
      {0x4E2D, "Noto Sans CJK JP", false},  // ideograph: the first CJK face in sort order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c.code_point));
    const FontFace* face = shared_font_manager().fallback_face(nullptr, c.code_point);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->family(), c.family);
    EXPECT_EQ(face->is_color(), c.color);
    EXPECT_NE(face->glyph_for(c.code_point), 0);
  }
}

TEST(FontManager, NoFallbackForACharacterNoFaceHas) {
  EXPECT_EQ(shared_font_manager().fallback_face(nullptr, 0x10FFFD), nullptr);  // private use
  EXPECT_EQ(shared_font_manager().fallback_face("Menlo", 0xD800), nullptr);    // lone surrogate
}

// Names reach fontconfig as plain strings: its pattern syntax inside a stored name selects
// nothing, and the lookup ends at the default family.
TEST(FontManager, FontconfigSyntaxInAFamilyNameSelectsNothing) {
  const std::string liberation_mono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
  const std::string cases[] = {
      ":file=/etc/passwd",                 // a file that is not a font
      ":file=" + liberation_mono,          // a real font file
      "Nimbus Sans:file=" + liberation_mono,
      "No Such Family,Liberation Mono",    // a family list
      "Comic Neue:weight=200",             // a property after a family
      "Liberation Mono-12",                // a size after a family
      "\xff\xfe\xc0",                         // bytes that are not UTF-8
      std::string(100000, 'x'),            // a very long name
  };
  FontManager& fonts = shared_font_manager();
  for (const std::string& family : cases) {
    SCOPED_TRACE(family.substr(0, 80));
    const FontFace* face = fonts.primary_face(family.c_str());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face, fonts.primary_face(nullptr));
    EXPECT_EQ(file_name(face), "DejaVuSans.ttf");
  }
}

TEST(FontManager, LookupStyleClampsTheWeight) {
  struct Case {
    int32_t weight;
    uint32_t style;
  } cases[] = {
      {400, 400u | 5u << 16},    // the starting weight
      {700, 700u | 5u << 16},    // bold
      {-5, 0u | 5u << 16},       // below the scale
      {5000, 1000u | 5u << 16},  // above the scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    set_text_font_weight(c.weight);
    EXPECT_EQ(text_font_style(), c.style);
  }
  set_text_font_weight(400);
}

TEST(FontManager, AHeavierWeightPicksTheBoldFace) {
  set_text_font_weight(700);
  const std::string bold = file_name(shared_font_manager().primary_face("Arial"));
  set_text_font_weight(400);
  EXPECT_EQ(bold, "LiberationSans-Bold.ttf");
  EXPECT_EQ(file_name(shared_font_manager().primary_face("Arial")), "LiberationSans-Regular.ttf");
}

}  // namespace
}  // namespace vantle::annotation
