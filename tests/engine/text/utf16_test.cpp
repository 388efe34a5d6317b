// UTF-8 <-> UTF-16 conversion: each malformed form costs the documented number of U+FFFD.
#include "annotation/text/utf16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vantle::annotation {
namespace {

std::string bytes_of(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char byte : bytes) {
    snprintf(buffer, sizeof buffer, "%02X ", byte);
    out += buffer;
  }
  return out;
}

TEST(Utf8ToUtf16, ConvertsAndReplacesByteTable) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"empty", "", u""},
      {"ascii", "Ab1", u"Ab1"},
      {"two-byte e acute", bytes_of({0xC3, 0xA9}), u"\u00E9"},
      {"three-byte euro", bytes_of({0xE2, 0x82, 0xAC}), u"\u20AC"},
      {"four-byte emoji becomes a pair", bytes_of({0xF0, 0x9F, 0x98, 0x80}), u"\xD83D\xDE00"},
      {"largest code point", bytes_of({0xF4, 0x8F, 0xBF, 0xBF}), u"\xDBFF\xDFFF"},
      {"overlong two-byte C0 AF is one replacement", bytes_of({0xC0, 0xAF}), u"\uFFFD"},
      {"overlong two-byte C1 BF is one replacement", bytes_of({0xC1, 0xBF}), u"\uFFFD"},
      {"overlong three-byte slash", bytes_of({0xE0, 0x80, 0xAF}), u"\uFFFD"},
      {"overlong four-byte", bytes_of({0xF0, 0x8F, 0xBF, 0xBF}), u"\uFFFD"},
      {"encoded high surrogate", bytes_of({0xED, 0xA0, 0x80}), u"\uFFFD"},
      {"encoded low surrogate", bytes_of({0xED, 0xBF, 0xBF}), u"\uFFFD"},
      {"past U+10FFFF", bytes_of({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD"},
      {"lead F7 with continuations", bytes_of({0xF7, 0xBF, 0xBF, 0xBF}), u"\uFFFD"},
      {"three-byte cut by the end: one per byte", bytes_of({0xE2, 0x82}), u"\uFFFD\uFFFD"},
      {"four-byte cut by the end", bytes_of({0xF0, 0x9F, 0x98}), u"\uFFFD\uFFFD\uFFFD"},
      {"lead followed by ascii keeps the ascii", bytes_of({0xC3, 0x41}), u"\uFFFDA"},
      {"three-byte missing its last continuation", bytes_of({0xE2, 0x82, 0x41}),
       u"\uFFFD\uFFFDA"},
      {"stray continuation", bytes_of({0x80, 0x41}), u"\uFFFDA"},
      {"lead F8", bytes_of({0xF8, 0x88, 0x80, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead FF", bytes_of({0xFF, 0x41}), u"\uFFFDA"},
      {"nul byte is kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_to_utf16(c.bytes), c.units);
  }
}

TEST(Utf16ToUtf8, ConvertsAndReplacesUnitTable) {
  struct Case {
    const char* name;
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {"empty", u"", ""},
      {"ascii", u"Ab1", "Ab1"},
      {"two-byte", u"\u00E9", bytes_of({0xC3, 0xA9})},
      {"three-byte", u"\u20AC", bytes_of({0xE2, 0x82, 0xAC})},
      {"pair becomes four bytes", u"\xD83D\xDE00", bytes_of({0xF0, 0x9F, 0x98, 0x80})},
      {"high surrogate before a letter", u"\xD83D" u"A", bytes_of({0xEF, 0xBF, 0xBD, 0x41})},
      {"high surrogate at the end", u"A\xD83D", bytes_of({0x41, 0xEF, 0xBF, 0xBD})},
      {"lone low surrogate", u"\xDE00" u"A", bytes_of({0xEF, 0xBF, 0xBD, 0x41})},
      {"two high surrogates then a low: the second pairs",
       u"\xD83D\xD83D\xDE00", bytes_of({0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80})},
      {"reversed pair is two replacements", u"\xDE00\xD83D",
       bytes_of({0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(utf16_to_utf8(c.units)), hex(c.bytes));
  }
}

TEST(AppendUtf8, WritesOneToFourBytes) {
  struct Case {
    const char* name;
    char32_t code_point;
    std::string bytes;
  } cases[] = {
      {"last one-byte", 0x7F, bytes_of({0x7F})},
      {"first two-byte", 0x80, bytes_of({0xC2, 0x80})},
      {"last two-byte", 0x7FF, bytes_of({0xDF, 0xBF})},
      {"first three-byte", 0x800, bytes_of({0xE0, 0xA0, 0x80})},
      {"last three-byte", 0xFFFF, bytes_of({0xEF, 0xBF, 0xBF})},
      {"first four-byte", 0x10000, bytes_of({0xF0, 0x90, 0x80, 0x80})},
      {"last code point", 0x10FFFF, bytes_of({0xF4, 0x8F, 0xBF, 0xBF})},
      // No UTF-8 form exists for these; writing them would make the output invalid.
      {"surrogate value", 0xD800, bytes_of({0xEF, 0xBF, 0xBD})},
      {"past the last code point", 0x110000, bytes_of({0xEF, 0xBF, 0xBD})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "x";
    append_utf8(out, c.code_point);
    EXPECT_EQ(hex(out), hex("x" + c.bytes));
  }
}

TEST(Utf16ToUtf8, EveryBmpUnitRoundTripsOrBecomesReplacement) {
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const std::u16string units(1, static_cast<char16_t>(unit));
    const std::u16string back = utf8_to_utf16(utf16_to_utf8(units));
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    ASSERT_EQ(back, surrogate ? std::u16string(u"\uFFFD") : units) << "unit " << static_cast<uint32_t>(unit);
  }
}

// Arbitrary bytes (as from a damaged scene file) come back as valid UTF-8 that converts to
// itself: the first conversion has already replaced everything malformed.
TEST(Utf8ToUtf16, ArbitraryBytesSettleAfterOneRoundTrip) {
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = 0; i < 12; ++i) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      bytes.push_back(static_cast<char>(state >> 56));
    }
    const std::string once = utf16_to_utf8(utf8_to_utf16(bytes));
    ASSERT_EQ(utf16_to_utf8(utf8_to_utf16(once)), once) << hex(bytes);
  }
}

TEST(Utf8ToUtf16, NullBytesGiveEmptyText) {
  EXPECT_EQ(utf8_to_utf16(nullptr, 5), u"");
  EXPECT_EQ(utf16_to_utf8(nullptr, 5), "");
}

}  // namespace
}  // namespace vantle::annotation
