// File operations of the record store, on POSIX calls where the error number matters and on std::filesystem
// with error codes elsewhere.
#include "annotation/store/store_files.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "annotation/store/record_names.h"

namespace vantle::annotation {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

std::optional<std::string> environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The XDG rule: a relative XDG_DATA_HOME is invalid and is ignored.
std::optional<fs::path> data_home() {
  if (const auto xdg = environment_value("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) {
    return fs::path(*xdg);
  }
  if (const auto home = environment_value("HOME")) return fs::path(*home) / ".local" / "share";
  return std::nullopt;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Reads until end of file into bytes, whose size on entry is the expected length plus one (so that a file
// that did not change is read without growing); a file that grew meanwhile is still read whole.
bool read_to_end(int descriptor, std::vector<uint8_t>& bytes) {
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  bytes.resize(filled);
  return true;
}

}  // namespace

std::optional<fs::path> app_support_dir(std::string_view folder) {
  // Joined to the base, an absolute name or ".." would put the store somewhere else entirely.
  if (!is_single_path_component(folder)) return std::nullopt;
  const auto base = data_home();
  if (!base) return std::nullopt;
  return *base / fs::path(folder);
}

bool ensure_directory(const fs::path& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) return true;
  const fs::path parent = path.parent_path();
  if (!parent.empty() && parent != path && !ensure_directory(parent)) return false;
  // The umask can only take bits away, and one that takes the owner's away would leave a folder the store
  // cannot use: the mode is set again once the folder is there.
  if (::mkdir(path.c_str(), kPrivateFolderMode) == 0) ::chmod(path.c_str(), kPrivateFolderMode);
  return fs::is_directory(path, error);
}

bool make_private(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return false;
  mode_t kept = 0;
  if (S_ISDIR(info.st_mode)) {
    kept = kPrivateFolderMode;
  } else if (S_ISREG(info.st_mode)) {
    kept = kPrivateFileMode;
  } else {
    return true;
  }
  const mode_t mode = info.st_mode & 07777;
  if ((mode & ~kept) == 0) return true;
  return ::chmod(path.c_str(), mode & kept) == 0;
}

std::vector<fs::directory_entry> list_directory(const fs::path& path) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  fs::directory_iterator iterator(path, error);
  const fs::directory_iterator end;
  while (!error && iterator != end) {
    entries.push_back(*iterator);
    iterator.increment(error);
  }
  return entries;
}

bool remove_path(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  return !error;
}

bool path_exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

FileRead read_file(const fs::path& path) {
  FileRead result;
  // Non-blocking so that a FIFO planted where a file should be cannot hang the reader.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    result.status = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::absent : FileReadStatus::failed;
    return result;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return result;
  if (!S_ISREG(info.st_mode)) {
    result.status = FileReadStatus::absent;
    return result;
  }
  result.bytes.resize(static_cast<size_t>(info.st_size) + 1);
  if (!read_to_end(file.get(), result.bytes)) {
    result.bytes.clear();
    return result;
  }
  result.status = FileReadStatus::read;
  return result;
}

std::optional<std::vector<uint8_t>> read_file_bytes(const fs::path& path) {
  FileRead file = read_file(path);
  if (file.status != FileReadStatus::read) return std::nullopt;
  return std::move(file.bytes);
}

std::optional<std::string> read_file_text(const fs::path& path) {
  const auto bytes = read_file_bytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace vantle::annotation
