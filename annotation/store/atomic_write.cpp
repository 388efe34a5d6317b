// Atomic replacement of a file by write-then-rename. No flush to disk is requested: the rename alone keeps a
// crash of this process from ever leaving a half-written target.
#include "annotation/store/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace vantle::annotation {

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> temporary_counter{0};

bool write_all(int descriptor, const uint8_t* bytes, size_t length) {
  while (length > 0) {
    const ssize_t count = ::write(descriptor, bytes, length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes += count;
    length -= static_cast<size_t>(count);
  }
  return true;
}

// Writes the whole temporary file; false when it could not be created or any byte did not reach it.
bool write_temporary(const fs::path& temporary, const uint8_t* bytes, size_t length) {
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  const bool written = write_all(descriptor, bytes, length);
  // A full disk can surface only at close on some file systems.
  const bool closed = ::close(descriptor) == 0;
  return written && closed;
}

}  // namespace

fs::path next_temporary_path(const fs::path& target) {
  const uint64_t counter = temporary_counter.fetch_add(1, std::memory_order_relaxed);
  std::string name = target.filename().string();
  name += ".tmp.";
  name += std::to_string(::getpid());
  name += ".";
  name += std::to_string(counter);
  return target.parent_path() / name;
}

bool write_file_atomic(const fs::path& target, const uint8_t* bytes, size_t length) {
  const fs::path temporary = next_temporary_path(target);
  if (!write_temporary(temporary, bytes, length) || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool write_bytes_atomic(const fs::path& target, std::span<const uint8_t> bytes) {
  return write_file_atomic(target, bytes.data(), bytes.size());
}

bool write_text_atomic(const fs::path& target, std::string_view text) {
  return write_file_atomic(target, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace vantle::annotation
