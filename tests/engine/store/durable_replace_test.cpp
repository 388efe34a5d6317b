// The last step of the engine's atomic writes: the temporary file is flushed before it takes the target's
// name, a flush that fails fails the write, and every failure removes the temporary file and closes it.
#include "annotation/store/durable_replace.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/engine/store/store_test_support.h"

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;
using test::entry_names;
using test::read_text;
using test::write_text;

class DurableReplaceTest : public testing::Test {
 protected:
  test::TemporaryHome home_;
  fs::path folder_ = home_.base() / "files";
  fs::path target_ = folder_ / "meta.json";
  fs::path temporary_ = folder_ / "meta.json.tmp";

  void SetUp() override {
    fs::create_directories(folder_);
    write_text(target_, "old");
  }

  // The temporary file with its contents, opened for writing as the writers leave it.
  int open_temporary(const std::string& contents) {
    write_text(temporary_, contents);
    return ::open(temporary_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
};

bool is_closed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

TEST_F(DurableReplaceTest, WrittenTemporaryReplacesTheTarget) {
  const int descriptor = open_temporary("new");
  ASSERT_GE(descriptor, 0);

  EXPECT_TRUE(replace_with_temporary(descriptor, true, temporary_, target_));

  EXPECT_TRUE(is_closed(descriptor));
  EXPECT_EQ(read_text(target_), "new");
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"meta.json"});
}

TEST_F(DurableReplaceTest, IncompleteTemporaryIsRemovedAndTheTargetKept) {
  const int descriptor = open_temporary("ne");
  ASSERT_GE(descriptor, 0);

  EXPECT_FALSE(replace_with_temporary(descriptor, false, temporary_, target_));

  EXPECT_TRUE(is_closed(descriptor));
  EXPECT_EQ(read_text(target_), "old");
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"meta.json"});
}

// A pipe cannot be flushed to disk: that the write fails shows the flush is made and its result checked.
TEST_F(DurableReplaceTest, FailedFlushFailsTheWrite) {
  write_text(temporary_, "new");
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);

  EXPECT_FALSE(replace_with_temporary(pipe_ends[1], true, temporary_, target_));

  EXPECT_TRUE(is_closed(pipe_ends[1]));
  ::close(pipe_ends[0]);
  EXPECT_EQ(read_text(target_), "old");
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"meta.json"});
}

TEST_F(DurableReplaceTest, FailedRenameRemovesTheTemporary) {
  const fs::path busy = folder_ / "busy";
  fs::create_directories(busy / "inside");
  const int descriptor = open_temporary("new");
  ASSERT_GE(descriptor, 0);

  EXPECT_FALSE(replace_with_temporary(descriptor, true, temporary_, busy));

  EXPECT_TRUE(is_closed(descriptor));
  EXPECT_TRUE(fs::is_directory(busy / "inside"));
  EXPECT_EQ(entry_names(folder_), (std::vector<std::string>{"busy", "meta.json"}));
}

}  // namespace
}  // namespace vantle::annotation
