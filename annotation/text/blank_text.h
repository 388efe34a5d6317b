// Whether text leaves nothing to see, asked wherever blank text is dropped: a text edit that ends
// blank removes its box, and pasting blank text adds none.
#pragma once

#include <algorithm>
#include <string_view>

namespace vantle::annotation {

// Only tabs, line breaks and spaces (or nothing). A no-break space is not blank.
inline bool is_blank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t unit) {
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ';
  });
}

}  // namespace vantle::annotation
