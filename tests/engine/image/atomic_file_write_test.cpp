// Whole-file writes through a temporary file: success, failures that leave nothing behind, and
// an existing file that survives a failed write.
#include "annotation/image/atomic_file_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "test_images.h"

namespace vantle::annotation {
namespace {

using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

mode_t current_umask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

TEST(AtomicFileWrite, writesNewFileWithUsualPermissions) {
  ScratchFolder folder;
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  const std::string path = folder.path("new.bin");
  ASSERT_TRUE(write_file_atomically(path.c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(read_file(path), bytes);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"new.bin"});
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~current_umask());
}

TEST(AtomicFileWrite, replacesExistingFileAndKeepsItsPermissions) {
  ScratchFolder folder;
  const std::string path = folder.path("old.bin");
  write_file(path, kOld);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  const std::vector<uint8_t> bytes(10000, 7);
  ASSERT_TRUE(write_file_atomically(path.c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(read_file(path), bytes);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"old.bin"});
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(AtomicFileWrite, writesThroughSymbolicLink) {
  ScratchFolder folder;
  const std::string target = folder.path("target.bin");
  const std::string link = folder.path("link.bin");
  write_file(target, kOld);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::vector<uint8_t> bytes = {9, 9};
  ASSERT_TRUE(write_file_atomically(link.c_str(), bytes.data(), bytes.size()));
  EXPECT_EQ(read_file(target), bytes);
  struct stat status {};
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST(AtomicFileWrite, unwritablePlacesFailAndCreateNothing) {
  ScratchFolder folder;
  write_file(folder.path("plain"), kOld);
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {folder.path("plain/child.bin"), "a path below a regular file"},
      {folder.path("missing/child.bin"), "a folder that does not exist"},
      {folder.path(""), "a folder instead of a file"},
  };
  const std::vector<uint8_t> bytes = {1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(write_file_atomically(c.path.c_str(), bytes.data(), bytes.size()));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"plain"});
    EXPECT_EQ(read_file(folder.path("plain")), kOld);
  }
}

struct LargeWrite {
  std::string path;
  std::vector<uint8_t> bytes;
};

bool write_large(const void* context) {
  const auto* write = static_cast<const LargeWrite*>(context);
  return write_file_atomically(write->path.c_str(), write->bytes.data(), write->bytes.size());
}

TEST(AtomicFileWrite, fullDiskKeepsExistingFileAndLeavesNoTemporary) {
  ScratchFolder folder;
  const LargeWrite write{folder.path("kept.bin"), std::vector<uint8_t>(64 * 1024, 3)};
  write_file(write.path, kOld);
  EXPECT_FALSE(testing::run_with_file_size_limit(4096, write_large, &write));
  EXPECT_EQ(read_file(write.path), kOld);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"kept.bin"});
  // The same write succeeds without the limit, so the failure above came from the limit alone.
  EXPECT_TRUE(testing::run_with_file_size_limit(1 << 20, write_large, &write));
  EXPECT_EQ(read_file(write.path), write.bytes);
}

TEST(AtomicFileWrite, refusesMissingArguments) {
  const uint8_t byte = 0;
  EXPECT_FALSE(write_file_atomically(nullptr, &byte, 1));
  EXPECT_FALSE(write_file_atomically("", &byte, 1));
  EXPECT_FALSE(write_file_atomically("/tmp/never-written.bin", nullptr, 1));
}

}  // namespace
}  // namespace vantle::annotation
