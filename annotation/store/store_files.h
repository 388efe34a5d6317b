// The file operations the record store stands on. None of them throws for a file-system error: each reports
// failure by its result, so one bad entry on disk never stops the store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantle::annotation {

// The application's data folder: $XDG_DATA_HOME/folder, or HOME/.local/share/folder when XDG_DATA_HOME is
// unset, empty or not absolute. None when the folder name is not a single path component or no base can be
// found.
std::optional<std::filesystem::path> app_support_dir(std::string_view folder);

// Creates the directory and its missing parents, each new one 0700 whatever the umask (what the store keeps is
// screen content, which no other user may read); true when the path is a directory afterwards. A folder that is
// there already keeps its mode: make_private tightens the store's own.
bool ensure_directory(const std::filesystem::path& path);

// Takes every permission of the group and others, and the special bits, from a folder and a regular file (the
// execute bit from a file too), so a folder ends up at most 0700 and a file at most 0600; what its owner had
// taken away stays away. A symbolic link or anything else is left alone. False when the mode could not be set.
bool make_private(const std::filesystem::path& path);

// The entries of a directory, stopping at the first error; empty when it cannot be opened.
std::vector<std::filesystem::directory_entry> list_directory(const std::filesystem::path& path);

// Removes a file, or a folder with everything in it, without following symbolic links; true when no error.
bool remove_path(const std::filesystem::path& path);

// Anything at all at the path, a dangling symbolic link included.
bool path_exists(const std::filesystem::path& path);

enum class FileReadStatus {
  read,     // the whole file is in the bytes
  absent,   // nothing there, or not a regular file
  failed,   // a file is there but reading it failed (permissions, I/O)
};

struct FileRead {
  FileReadStatus status = FileReadStatus::failed;
  std::vector<uint8_t> bytes;
};

// Reads a whole file and says why it could not, so that a passing fault can be told from a missing file.
FileRead read_file(const std::filesystem::path& path);

std::optional<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path);
std::optional<std::string> read_file_text(const std::filesystem::path& path);

}  // namespace vantle::annotation
