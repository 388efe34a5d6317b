// The last step of every atomic file write in the engine: a temporary file, written in full, takes the
// target's name so that the new contents survive a power cut and not only a crash of this process.
#pragma once

#include <filesystem>

namespace vantle::annotation {

// Flushes the open temporary file to disk, closes it, renames it over the target and flushes the folder, so
// the new name can never point at a file whose bytes were lost. `written` says whether every byte reached the
// temporary file. On any failure the descriptor is closed, the temporary file removed, the target left as it
// was, and the result is false; *error (when given) then holds the errno of the step that failed, or is left
// alone when `written` was false.
bool replace_with_temporary(int descriptor, bool written, const std::filesystem::path& temporary,
                            const std::filesystem::path& target, int* error = nullptr);

}  // namespace vantle::annotation
