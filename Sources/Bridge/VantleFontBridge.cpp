// The font manager's match for a family name, for the application's font lists.
#include "Sources/Bridge/VantleFontMatch.h"

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleExpect.h"
#include "annotation/render/font_manager.h"

#include <algorithm>
#include <cstring>
#include <string>

using vantle::bridge::guarded;

extern "C" size_t vantle_font_matched_family(const char* family, char* buf, size_t cap) {
  VANTLE_EXPECT(buf && cap > 0);
  // Leaves an empty string in buf on the paths that return 0, whether no face is found or the
  // lookup fails inside guarded.
  buf[0] = '\0';
  return guarded<size_t>(0, [&]() -> size_t {
    const vantle::annotation::FontFace* face = vantle::annotation::shared_font_manager().primary_face(family);
    if (face == nullptr) return 0;
    const std::string& matched = face->family();
    // One byte is kept for the NUL: with cap 8 and an 11-byte name, 7 bytes are copied and 7 is
    // returned, not 11.
    const size_t count = std::min(cap - 1, matched.size());
    std::memcpy(buf, matched.data(), count);
    buf[count] = '\0';
    return count;
  });
}
