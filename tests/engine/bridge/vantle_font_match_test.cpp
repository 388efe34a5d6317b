// The family the engine draws a family name in, as the application's font lists ask for it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Sources/Bridge/VantleFontMatch.h"

namespace {

std::string matched(const char* family) {
  char buffer[256];
  const size_t length = vantle_font_matched_family(family, buffer, sizeof buffer);
  EXPECT_EQ(length, std::strlen(buffer));
  return std::string(buffer, length);
}

TEST(VantleFontMatch, namesTheInstalledFamilyOfACuratedName) {
  // The alias table binds macOS names to Debian faces; an installed family is its own match.
  EXPECT_EQ(matched("Menlo"), "DejaVu Sans Mono");
  EXPECT_EQ(matched("DejaVu Sans"), "DejaVu Sans");
  // The default family for no name and for the empty one.
  EXPECT_FALSE(matched(nullptr).empty());
  EXPECT_EQ(matched(""), matched(nullptr));
}

TEST(VantleFontMatch, cutsTheNameToTheBuffer) {
  char buffer[6];
  EXPECT_EQ(vantle_font_matched_family("Menlo", buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "DejaV");
}

}  // namespace
