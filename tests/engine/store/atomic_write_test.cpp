// The atomic write: the temporary name, a successful replacement, and failures that leave the old file and no
// temporary behind.
#include "annotation/store/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/store/store_test_support.h"

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;
using test::entry_names;
using test::read_text;
using test::write_text;

class AtomicWriteTest : public testing::Test {
 protected:
  test::TemporaryHome home_;
  fs::path folder_ = home_.base() / "files";
  fs::path target_ = folder_ / "image.png";

  void SetUp() override { fs::create_directories(folder_); }
};

// The counter at the end of a temporary name that has the expected form, or none.
std::optional<uint64_t> temporary_counter(const fs::path& temporary) {
  const std::string prefix = "image.png.tmp." + std::to_string(getpid()) + ".";
  const std::string name = temporary.filename().string();
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return std::nullopt;
  const std::string digits = name.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoull(digits);
}

TEST_F(AtomicWriteTest, TemporaryNameIsTargetNameProcessIdAndCounter) {
  const fs::path first = next_temporary_path(target_);
  const fs::path second = next_temporary_path(target_);
  EXPECT_EQ(first.parent_path(), folder_);
  const auto first_counter = temporary_counter(first);
  const auto second_counter = temporary_counter(second);
  ASSERT_TRUE(first_counter.has_value()) << first;
  ASSERT_TRUE(second_counter.has_value()) << second;
  EXPECT_EQ(*second_counter, *first_counter + 1);
}

TEST_F(AtomicWriteTest, WritesANewFileAndReplacesAnOldOne) {
  ASSERT_TRUE(write_text_atomic(target_, "first"));
  EXPECT_EQ(read_text(target_), "first");
  ASSERT_TRUE(write_text_atomic(target_, "second, longer"));
  EXPECT_EQ(read_text(target_), "second, longer");
  ASSERT_TRUE(write_text_atomic(target_, ""));
  EXPECT_EQ(read_text(target_), "");
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"image.png"});
}

TEST_F(AtomicWriteTest, FailuresLeaveTheTargetAndNoTemporary) {
  write_text(folder_ / "file", "a regular file");
  fs::create_directories(folder_ / "folder" / "inside");
  const struct {
    const char* what;
    fs::path target;
  } cases[] = {
      {"a folder that is a regular file", folder_ / "file" / "image.png"},
      {"a folder that does not exist", folder_ / "missing" / "image.png"},
      {"a target that is a folder with contents", folder_ / "folder"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(write_text_atomic(row.target, "bytes"));
  }
  EXPECT_EQ(read_text(folder_ / "file"), "a regular file");
  EXPECT_TRUE(fs::is_directory(folder_ / "folder" / "inside"));
  EXPECT_EQ(entry_names(folder_), (std::vector<std::string>{"file", "folder"}));
}

TEST_F(AtomicWriteTest, FullDiskKeepsTheOldFile) {
  write_text(target_, "the capture saved before");
  const std::vector<uint8_t> large(64 * 1024, 0xAB);
  const int exit_code = test::run_in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    return write_bytes_atomic(target_, large) ? 1 : 0;
  });
  EXPECT_EQ(exit_code, 0) << "the write should have failed";
  EXPECT_EQ(read_text(target_), "the capture saved before");
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"image.png"});
}

}  // namespace
}  // namespace vantle::annotation
