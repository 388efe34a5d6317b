// The store's only way to write a file: the bytes go to a temporary file beside the target, which is then
// renamed over it, so the target is always either its old contents or the complete new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace vantle::annotation {

// "<target name>.tmp.<process id>.<counter>" in the target's folder; the counter is process-wide and atomic,
// so no two writes ever share a temporary file, whatever thread they run on.
std::filesystem::path next_temporary_path(const std::filesystem::path& target);

// The target ends up 0600, whatever it was and whatever the umask. False, with the target untouched and no
// temporary file left, when any step fails.
bool write_file_atomic(const std::filesystem::path& target, const uint8_t* bytes, size_t length);
bool write_bytes_atomic(const std::filesystem::path& target, std::span<const uint8_t> bytes);
bool write_text_atomic(const std::filesystem::path& target, std::string_view text);

}  // namespace vantle::annotation
