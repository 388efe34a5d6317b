// Atomic replacement of a file by write-then-rename, flushed to disk so that it also survives a power cut, and the
// clean-up of the temporary files a killed writer leaves behind.
#include "annotation/store/atomic_write.h"

#include "annotation/store/durable_replace.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::annotation {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOwnerOnlyMode = 0600;
constexpr std::string_view kTemporarySuffix = ".tmp";

std::atomic<uint64_t> temporary_counter{0};

bool write_all(int descriptor, const uint8_t* bytes, size_t length) {
  while (length > 0) {
    const ssize_t count = ::write(descriptor, bytes, length);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = EIO;
    if (count <= 0) return false;
    bytes += count;
    length -= static_cast<size_t>(count);
  }
  return true;
}

// Read from the kernel's report rather than set and restored with umask(2), which would race with every other
// thread creating a file meanwhile. Without the report a new file is kept to its owner.
mode_t process_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  }
  return 077;
}

// A symbolic link at a user's file is followed, so the file it names is replaced and the link itself stays.
fs::path resolved_user_target(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      fs::path target(real);
      std::free(real);
      return target;
    }
  }
  return path;
}

mode_t final_mode(const fs::path& target, WrittenFileMode mode) {
  if (mode == WrittenFileMode::owner_only) return kOwnerOnlyMode;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
  return 0666 & ~process_umask();
}

// Opens a fresh temporary file beside the target, owner only whatever the umask; -1 with errno when the folder
// cannot take one.
int create_temporary(const fs::path& target, fs::path& temporary) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = next_temporary_path(target);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnlyMode);
    if (descriptor >= 0) {
      if (::fchmod(descriptor, kOwnerOnlyMode) == 0) return descriptor;
      const int error = errno;
      ::close(descriptor);
      ::unlink(temporary.c_str());
      errno = error;
      return -1;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

std::optional<uint64_t> parse_digits(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The process id in a name of the temporary form, or none for any other name.
std::optional<pid_t> temporary_writer(std::string_view name) {
  if (name.size() <= 1 + kTemporarySuffix.size() || name.front() != '.' || !name.ends_with(kTemporarySuffix))
    return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - kTemporarySuffix.size());
  const size_t counter_dot = rest.rfind('.');
  if (counter_dot == std::string_view::npos || !parse_digits(rest.substr(counter_dot + 1))) return std::nullopt;
  rest = rest.substr(0, counter_dot);
  const size_t pid_dot = rest.rfind('.');
  if (pid_dot == std::string_view::npos || pid_dot == 0) return std::nullopt;
  const std::optional<uint64_t> pid = parse_digits(rest.substr(pid_dot + 1));
  if (!pid || *pid == 0 || *pid > 0x7fffffff) return std::nullopt;
  return static_cast<pid_t>(*pid);
}

// A process of another user answers EPERM: it runs, so its file stays.
bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

WriteFailure write_failure_from_errno(int error) {
  switch (error) {
    case 0:
      return WriteFailure::none;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteFailure::disk_full;
    case EACCES:
    case EPERM:
    case EROFS:
      return WriteFailure::no_permission;
    case ENOENT:
    case ENOTDIR:
      return WriteFailure::folder_missing;
    default:
      return WriteFailure::other;
  }
}

fs::path next_temporary_path(const fs::path& target) {
  const uint64_t counter = temporary_counter.fetch_add(1, std::memory_order_relaxed);
  std::string name = ".";
  name += target.filename().string();
  name += ".";
  name += std::to_string(::getpid());
  name += ".";
  name += std::to_string(counter);
  name += kTemporarySuffix;
  return target.parent_path() / name;
}

WriteFailure write_file_atomic(const fs::path& given_target, const uint8_t* bytes, size_t length,
                               WrittenFileMode mode) {
  if (given_target.empty() || !given_target.has_filename() || (bytes == nullptr && length > 0))
    return WriteFailure::other;
  try {
    const fs::path target = mode == WrittenFileMode::user_file ? resolved_user_target(given_target) : given_target;
    fs::path temporary;
    const int descriptor = create_temporary(target, temporary);
    if (descriptor < 0) return write_failure_from_errno(errno);
    int error = 0;
    bool written = write_all(descriptor, bytes, length);
    if (!written) error = errno;
    // The final mode only once every byte is in: until the rename the file is its owner's alone.
    if (written && mode != WrittenFileMode::owner_only) {
      written = ::fchmod(descriptor, final_mode(target, mode)) == 0;
      if (!written) error = errno;
    }
    if (replace_with_temporary(descriptor, written, temporary, target, &error)) return WriteFailure::none;
    const WriteFailure failure = write_failure_from_errno(error);
    return failure == WriteFailure::none ? WriteFailure::other : failure;
  } catch (...) {
    return WriteFailure::other;
  }
}

bool write_bytes_atomic(const fs::path& target, std::span<const uint8_t> bytes) {
  return write_file_atomic(target, bytes.data(), bytes.size(), WrittenFileMode::owner_only) == WriteFailure::none;
}

bool write_text_atomic(const fs::path& target, std::string_view text) {
  return write_file_atomic(target, reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                           WrittenFileMode::owner_only) == WriteFailure::none;
}

size_t remove_abandoned_temporaries(const fs::path& folder) {
  size_t removed = 0;
  std::error_code error;
  fs::directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::path path = entries->path();
    const std::optional<pid_t> writer = temporary_writer(path.filename().native());
    if (!writer || process_runs(*writer)) continue;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace vantle::annotation
