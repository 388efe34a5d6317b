// Extension table and quality limits of the image encoders.
#include "annotation/image/image_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vantle::annotation {
namespace {

// Maps a path's ending to one of the encoders' formats and limits quality values to what the
// encoders are given. Only the text is lowered before comparing, so each suffix must be passed in
// lower case: "A.PNG" matches ".png".
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  return std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
    const char lower = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
    return lower == b;
  });
}

}  // namespace

std::optional<ImageFormat> image_format_for_path(const char* path) {
  if (path == nullptr) return std::nullopt;
  // The view borrows the path's characters, which is enough because only the enum value leaves
  // this function.
  const std::string_view text(path, std::strlen(path));
  if (ends_with_ignoring_case(text, ".png")) return ImageFormat::png;
  if (ends_with_ignoring_case(text, ".jpg")) return ImageFormat::jpeg;
  if (ends_with_ignoring_case(text, ".jpeg")) return ImageFormat::jpeg;
  if (ends_with_ignoring_case(text, ".webp")) return ImageFormat::webp;
  return std::nullopt;
}

// Out-of-range values are pulled in, not rejected: 0 becomes 1 and 250 becomes 100.
int32_t jpeg_quality(int32_t quality) { return std::clamp(quality, 1, 100); }

float webp_quality(int32_t quality, bool lossless) {
  return lossless ? 100.0f : static_cast<float>(std::clamp(quality, 1, 100));
}

}  // namespace vantle::annotation
