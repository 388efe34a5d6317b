// Conversions between the UTF-8 that shapes and scene files store and the UTF-16 that editing and
// layout work in. Every malformed sequence and every unpaired surrogate becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantle::annotation {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The two halves of a surrogate pair; a UTF-16 unit converts to char32_t unchanged.
constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Never fails: bad bytes are replaced one at a time, so good text after them survives.
std::u16string utf8_to_utf16(const char* bytes, size_t count);
std::u16string utf8_to_utf16(std::string_view bytes);

// The result is always valid UTF-8, whatever the units hold.
std::string utf16_to_utf8(const char16_t* units, size_t count);
std::string utf16_to_utf8(std::u16string_view units);

// Appends 1 to 4 bytes. A surrogate or a value past U+10FFFF has no UTF-8 form and is
// appended as U+FFFD, so the output stays valid.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace vantle::annotation
