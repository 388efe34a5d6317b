// Writing a whole file so that a reader sees either the old file or the complete new one:
// the bytes go into a temporary file beside the target, which replaces the target only once written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantle::annotation {

// Writes size bytes to path. On any failure (unwritable folder, full disk, file-size limit) the
// temporary file is removed, an existing file at path stays as it was, and the result is false.
// A new file gets the usual permissions (0666 less the umask); a replaced file keeps its own.
bool write_file_atomically(const char* path, const uint8_t* bytes, size_t size);

}  // namespace vantle::annotation
