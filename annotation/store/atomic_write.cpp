// Atomic replacement of a file by write-then-rename, flushed to disk so that it also survives a power cut.
#include "annotation/store/atomic_write.h"

#include "annotation/store/durable_replace.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::annotation {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFileMode = 0600;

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
  // Owner only, whatever the umask: the store's files hold screen content. The rename gives the target this
  // mode too.
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateFileMode);
  if (descriptor < 0) return false;
  const bool written = ::fchmod(descriptor, kPrivateFileMode) == 0 && write_all(descriptor, bytes, length);
  return replace_with_temporary(descriptor, written, temporary, target);
}

bool write_bytes_atomic(const fs::path& target, std::span<const uint8_t> bytes) {
  return write_file_atomic(target, bytes.data(), bytes.size());
}

bool write_text_atomic(const fs::path& target, std::string_view text) {
  return write_file_atomic(target, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace vantle::annotation
