// JSON read from disk and from callers, with its nesting bounded. Writing, copying and comparing a JSON value
// recurse once per level, so a text nested deeper than any stored format needs is refused as not JSON rather
// than risking the stack; and an indented write of a deep value grows with the square of its depth.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace vantle::annotation {

// Arrays and objects nested more deeply than this make a text unreadable.
inline constexpr int kMaxJsonDepth = 256;

// The value the text holds, or a discarded value when it is not strict JSON (no comments) or its arrays and
// objects nest more than kMaxJsonDepth deep. Reports no error by exception; only running out of memory throws.
nlohmann::json parse_bounded_json(std::string_view text);

}  // namespace vantle::annotation
