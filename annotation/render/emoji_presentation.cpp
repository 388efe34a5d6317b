// The emoji-by-default characters of the Basic Multilingual Plane, from the Unicode emoji data;
// everything in the emoji blocks above it counts as emoji without a table.
#include "annotation/render/emoji_presentation.h"

#include <algorithm>
#include <iterator>

namespace vantle::annotation {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Sorted and disjoint, so a binary search finds a character's range.
constexpr CodePointRange kBasicPlaneEmoji[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
};

}  // namespace

bool is_emoji_presentation(char32_t code_point) {
  if (code_point >= 0x1F000 && code_point <= 0x1FAFF) return true;
  const auto* end = std::end(kBasicPlaneEmoji);
  const auto* range = std::lower_bound(
      std::begin(kBasicPlaneEmoji), end, code_point,
      [](const CodePointRange& candidate, char32_t value) { return candidate.last < value; });
  return range != end && range->first <= code_point;
}

}  // namespace vantle::annotation
