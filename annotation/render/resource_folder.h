// Finds the engine's own data files (such as the font alias table) at run time: in the source tree
// of a development build, else in the data folder the program was installed with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantle::annotation {

// Path of an existing regular file below the resources folder, or nothing when no candidate
// folder holds it. relative_path is relative to the resources folder, e.g. "fontconfig/x.conf".
std::optional<std::string> find_resource(std::string_view relative_path);

}  // namespace vantle::annotation
