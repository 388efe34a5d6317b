// Temporary-file-and-rename writing of whole files.
#include "annotation/image/atomic_file_write.h"

#include "annotation/store/durable_replace.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::annotation {
namespace {

std::atomic<uint64_t> temporary_counter{0};

// A symbolic link is followed, so the file it names is replaced and the link itself stays.
std::string resolved_target(const char* path) {
  struct stat status {};
  if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode)) {
    if (char* real = realpath(path, nullptr)) {
      std::string target(real);
      std::free(real);
      return target;
    }
  }
  return path;
}

std::string temporary_path_for(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + "." + std::to_string(getpid()) + "." +
         std::to_string(temporary_counter.fetch_add(1)) + ".tmp";
}

// Opens a fresh temporary file beside the target; -1 when the folder cannot take one.
int create_temporary(const std::string& target, std::string& temporary) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = temporary_path_for(target);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool write_all(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void keep_existing_mode(int fd, const std::string& target) {
  struct stat status {};
  if (stat(target.c_str(), &status) == 0) fchmod(fd, status.st_mode & 07777);
}

}  // namespace

bool write_file_atomically(const char* path, const uint8_t* bytes, size_t size) {
  if (path == nullptr || path[0] == '\0' || (bytes == nullptr && size > 0)) return false;
  try {
    const std::string target = resolved_target(path);
    std::string temporary;
    const int fd = create_temporary(target, temporary);
    if (fd < 0) return false;
    keep_existing_mode(fd, target);
    return replace_with_temporary(fd, write_all(fd, bytes, size), temporary, target);
  } catch (...) {
    return false;
  }
}

}  // namespace vantle::annotation
