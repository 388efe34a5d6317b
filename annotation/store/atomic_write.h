// The engine's only way to write a file (the store's records and the images the user saves): the bytes go to a
// temporary file beside the target, which is then renamed over it, so the target is always either its old
// contents or the complete new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace vantle::annotation {

// Why a write failed, in the terms a user can act on.
enum class WriteFailure : uint8_t {
  none,
  disk_full,       // no space, the quota, or the file-size limit
  no_permission,   // the folder or file may not be written, or the file system is read-only
  folder_missing,  // the folder is not there, or a part of its path is not a folder
  other,
};

WriteFailure write_failure_from_errno(int error);

// What the written file may be read by.
enum class WrittenFileMode : uint8_t {
  // 0600 whatever the umask and whatever the target was: screen content the store keeps. A symbolic link at the
  // target is replaced, never followed, so no write reaches outside the folder.
  owner_only,
  // A user's own file: a new one gets 0666 less the umask, a replaced one keeps its mode, and a symbolic link at
  // the target is followed so that the file it names is replaced and the link stays.
  user_file,
};

// "." + the target's name + "." + process id + "." + counter + ".tmp" in the target's folder: hidden, and
// naming the process that writes it, so a later start can tell a file abandoned by a writer that was killed.
// The counter is process-wide and atomic, so no two writes ever share a temporary file.
std::filesystem::path next_temporary_path(const std::filesystem::path& target);

// The temporary file is 0600 while it is written, whatever the mode asked for the target. On failure the target
// is untouched, no temporary file is left, and the result says why.
WriteFailure write_file_atomic(const std::filesystem::path& target, const uint8_t* bytes, size_t length,
                               WrittenFileMode mode);

// The store's writes: owner only; true when written.
bool write_bytes_atomic(const std::filesystem::path& target, std::span<const uint8_t> bytes);
bool write_text_atomic(const std::filesystem::path& target, std::string_view text);

// Removes the temporary files of the form above in the folder (not below it) whose writing process is no longer
// running: regular files of this user only, nothing else. A process id taken over by another running process
// keeps its file until a later start. Returns how many were removed.
size_t remove_abandoned_temporaries(const std::filesystem::path& folder);

}  // namespace vantle::annotation
