// Checks on the names the store turns into paths or writes into its JSON files.
#include "annotation/store/record_names.h"

#include <cstdint>

namespace vantle::annotation {

namespace {

// Length of the UTF-8 sequence that starts at text[index], or 0 when no valid sequence starts there.
size_t valid_sequence_length(std::string_view text, size_t index) {
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
  const uint8_t lead = byte(index);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (index + length > text.size()) return 0;
  if (byte(index + 1) < low || byte(index + 1) > high) return 0;
  for (size_t at = index + 2; at < index + length; ++at) {
    if (byte(at) < 0x80 || byte(at) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  for (size_t index = 0; index < text.size();) {
    const size_t length = valid_sequence_length(text, index);
    if (length == 0) return false;
    index += length;
  }
  return true;
}

bool is_record_id(std::string_view name) {
  constexpr size_t kLength = 36;
  if (name.size() != kLength) return false;
  for (size_t index = 0; index < kLength; ++index) {
    const char c = name[index];
    const bool hyphen_place = index == 8 || index == 13 || index == 18 || index == 23;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (hyphen_place ? c != '-' : !hex) return false;
  }
  return true;
}

bool is_single_path_component(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  return is_valid_utf8(name);
}

}  // namespace vantle::annotation
