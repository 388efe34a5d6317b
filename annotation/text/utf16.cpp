// UTF-8 <-> UTF-16 with replacement: a malformed sequence costs one U+FFFD and one byte, so the
// bytes after it are read afresh and no good text is lost.
#include "annotation/text/utf16.h"

namespace vantle::annotation {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Needs a value up to U+10FFFF that is not itself a surrogate; decode_sequence returns nothing
// else.
void append_utf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  out.push_back(static_cast<char16_t>(0xD800 + ((code_point - 0x10000) >> 10)));
  // No subtraction here, since 0x10000 has its low ten bits clear. U+1F600 gives 0xD800 + 0x3D and
  // 0xDC00 + 0x200, so D83D DE00.
  out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

// How many bytes the sequence led by `lead` has, or 0 when it cannot lead one.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0, C1 and F5 to F7 pass as leads here; decode_sequence turns what they encode into U+FFFD.
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 0;
}

// The code point a whole, well-formed-looking sequence decodes to, or U+FFFD for the values
// that have no place in UTF-8 (overlong forms, encoded surrogates, past U+10FFFF).
char32_t decode_sequence(const unsigned char* bytes, size_t length) {
  switch (length) {
    case 1:
      return bytes[0];
    case 2:
      // C0 and C1 could only encode values below 0x80, which fit one byte, so checking the lead is
      // enough.
      if (bytes[0] < 0xC2) return kReplacementCharacter;
      return (char32_t(bytes[0] & 0x1F) << 6) | (bytes[1] & 0x3F);
    case 3: {
      const char32_t value =
          (char32_t(bytes[0] & 0x0F) << 12) | (char32_t(bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F);
      if (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)) return kReplacementCharacter;
      return value;
    }
    default: {
      const char32_t value = (char32_t(bytes[0] & 0x07) << 18) | (char32_t(bytes[1] & 0x3F) << 12) |
                             (char32_t(bytes[2] & 0x3F) << 6) | (bytes[3] & 0x3F);
      // F4 90 80 80 has the right shape but decodes to 0x110000, one past the last code point.
      if (value < 0x10000 || value > 0x10FFFF) return kReplacementCharacter;
      return value;
    }
  }
}

}  // namespace

std::u16string utf8_to_utf16(const char* bytes, size_t count) {
  std::u16string out;
  if (bytes == nullptr) return out;
  // Enough for any input: one to three bytes give one unit, four give two, and a replaced byte
  // gives one.
  out.reserve(count);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < count) {
    size_t length = sequence_length(data[i]);
    // Must come before the loop below, which would otherwise read past the end on a cut-off
    // sequence.
    if (length > count - i) length = 0;
    for (size_t k = 1; k < length; ++k) {
      // Zeroing length also ends the loop, as k < length no longer holds.
      if (!is_continuation(data[i + k])) length = 0;
    }
    if (length == 0) {
      out.push_back(static_cast<char16_t>(kReplacementCharacter));
      // E2 82 41 becomes U+FFFD, U+FFFD, "A": the stray 82 is tried as a lead of its own and
      // fails.
      ++i;
      continue;
    }
    // A sequence of the right shape with a rejected value is replaced as a whole: ED A0 80 gives
    // one U+FFFD and moves i by three.
    append_utf16(out, decode_sequence(data + i, length));
    i += length;
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view bytes) {
  return utf8_to_utf16(bytes.data(), bytes.size());
}

std::string utf16_to_utf8(const char16_t* units, size_t count) {
  std::string out;
  if (units == nullptr) return out;
  // A lone unit needs at most three bytes and a pair four, so this covers the worst case.
  out.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const char32_t unit = units[i];
    if (is_high_surrogate(unit) && i + 1 < count && is_low_surrogate(units[i + 1])) {
      // Reverses append_utf16: D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = U+1F600.
      append_utf8(out, (unit - 0xD800) * 0x400 + (units[i + 1] - 0xDC00) + 0x10000);
      ++i;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      // Only this unit is consumed, so whatever follows a lone high half is still converted.
      append_utf8(out, kReplacementCharacter);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view units) {
  return utf16_to_utf8(units.data(), units.size());
}

void append_utf8(std::string& out, char32_t code_point) {
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
    // Replaced before the size is chosen, so it takes the three-byte branch as EF BF BD.
    code_point = kReplacementCharacter;
  }
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    // U+00E9 splits into 3 and 0x29, giving C3 A9.
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace vantle::annotation
