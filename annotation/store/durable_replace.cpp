// Without fsync a rename can reach the disk before the data it names: after a power cut the target would be
// empty, and the store could no longer list a record whose "meta.json" came back empty.
#include "annotation/store/durable_replace.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace vantle::annotation {

namespace fs = std::filesystem;

namespace {

int sync_descriptor(int descriptor) {
  int result = 0;
  do {
    result = ::fsync(descriptor);
  } while (result != 0 && errno == EINTR);
  return result;
}

// The rename is a change of the folder: it is durable only once the folder is flushed too.
void sync_folder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  sync_descriptor(descriptor);
  ::close(descriptor);
}

}  // namespace

bool replace_with_temporary(int descriptor, bool written, const fs::path& temporary, const fs::path& target,
                            int* error) {
  int failure = 0;
  const auto note = [&failure](bool step_done) {
    if (!step_done && failure == 0) failure = errno;
    return step_done;
  };
  bool complete = written && note(sync_descriptor(descriptor) == 0);
  // A full disk can surface only at close on some file systems.
  complete = note(::close(descriptor) == 0) && complete;
  if (!complete || !note(std::rename(temporary.c_str(), target.c_str()) == 0)) {
    ::unlink(temporary.c_str());
    if (error && written && failure != 0) *error = failure;
    return false;
  }
  // The new contents are in place whatever the folder flush reports; a failure there is a failing disk,
  // which the next write meets again.
  sync_folder(target);
  return true;
}

}  // namespace vantle::annotation
