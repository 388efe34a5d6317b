// Checks on the names the store turns into paths: a record id or a file name must stay one component inside
// the store's root, and a folder name must be valid UTF-8 before it can appear in the JSON the store writes.
#pragma once

#include <string_view>

namespace vantle::annotation {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// A non-empty name that is not "." or "..", holds no '/' and no NUL, and is valid UTF-8: joined to a folder it
// names something inside that folder and nothing else.
bool is_single_path_component(std::string_view name);

}  // namespace vantle::annotation
