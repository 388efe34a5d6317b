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

// The form of every record id, and so of every record folder's name: the text of a UUID, 32 hexadecimal digits
// (either case) in groups of 8, 4, 4, 4 and 12 joined by '-'. The store makes and removes folders of this form
// only, so that nothing else that lies in its root (or in a folder the root links to) is ever taken for a record.
bool is_record_id(std::string_view name);

}  // namespace vantle::annotation
