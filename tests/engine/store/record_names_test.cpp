// The checks that keep record ids and file names inside the store's root and out of the JSON writer's way.
#include "annotation/store/record_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle::annotation {
namespace {

TEST(RecordNamesTest, ValidUtf8) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},                              // empty
      {"plain-ascii_123", true},               // ASCII
      {"caf\xC3\xA9", true},                   // two-byte sequence
      {"\xE2\x82\xAC", true},                  // three-byte sequence
      {"\xF0\x9F\x93\xB7", true},              // four-byte sequence (emoji)
      {"\xF4\x8F\xBF\xBF", true},              // U+10FFFF, the last code point
      {"\xFF", false},                         // never a UTF-8 byte
      {"\x80", false},                         // a continuation byte alone
      {"\xC3", false},                         // cut short
      {"\xC0\xAF", false},                     // overlong '/'
      {"\xE0\x80\xAF", false},                 // overlong three-byte form
      {"\xED\xA0\x80", false},                 // a surrogate
      {"\xF4\x90\x80\x80", false},             // above U+10FFFF
      {"\xE2\x82", false},                     // three-byte sequence cut short
      {std::string("a\0b", 3), true},          // NUL is valid UTF-8
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    EXPECT_EQ(is_valid_utf8(row.text), row.valid);
  }
}

TEST(RecordNamesTest, SinglePathComponent) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5D", true},  // a UUID
      {"image.png", true},                              // a file name
      {"..hidden", true},                               // dots inside a name are fine
      {"", false},                                      // would name the root itself
      {".", false},                                     // the root itself
      {"..", false},                                    // the folder above the root
      {"a/b", false},                                   // two components
      {"/etc", false},                                  // an absolute path
      {std::string("a\0b", 3), false},                  // a NUL would cut the path short
      {"\xFF", false},                                  // not UTF-8
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::PrintToString(row.name));
    EXPECT_EQ(is_single_path_component(row.name), row.valid);
  }
}

TEST(RecordNamesTest, RecordIdHasTheFormOfAUuid) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5D", true},    // as the application makes them
      {"0c5e2b1a-3d4f-4a6b-8c9d-0e1f2a3b4c5d", true},    // lower case
      {"0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5", false},    // one digit short
      {"0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5DD", false},  // one digit too many
      {"0C5E2B1A3-D4F-4A6B-8C9D-0E1F2A3B4C5D", false},   // a hyphen out of place
      {"0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5G", false},   // not a hexadecimal digit
      {"{0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C}", false},   // braces
      {"thesis", false},                                 // a folder of the user's
      {"", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(is_record_id(row.name), row.valid);
  }
}

}  // namespace
}  // namespace vantle::annotation
