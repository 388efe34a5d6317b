// The atomic write: the temporary name, a successful replacement in either file mode, failures that leave the old
// file and no temporary behind and say why, the temporary's own mode, and the removal of temporaries whose writer
// was killed.
#include "annotation/store/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Checks atomic file replacement by looking at what is left on disk: the target's bytes and mode,
// and the full list of names in its folder, which exposes a leftover temporary. The fixture gives
// each test its own folder, and the tests write through its helper or through write_text_atomic.
// Cases that need a resource limit, another user or a killed writer run in a child process, so the
// test process keeps its own state, and the outcome comes back as an exit code.
class AtomicWriteTest : public testing::Test {
 protected:
  // The declaration order matters: folder_ is built from home_, and target_ from folder_.
  test::TemporaryHome home_;
  fs::path folder_ = home_.base() / "files";
  fs::path target_ = folder_ / "image.png";

  void SetUp() override { fs::create_directories(folder_); }

  // Takes the target as an argument so that tests can also aim at links, folders and an empty
  // path.
  WriteFailure write(const fs::path& target, const std::string& text, WrittenFileMode mode) {
    return write_file_atomic(target, reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode);
  }
};

// Reads the mode without following a symbolic link and keeps only the permission bits, dropping
// the file type. A path that cannot be examined gives 0, the same as a file with no permissions.
mode_t mode_of(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

mode_t current_umask() {
  // The umask can only be read by setting it, so a passing value goes in and the old one is put
  // back at once. The mask belongs to the whole process: a file created by another thread in
  // between would get 022.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A process id that ran and has ended: its child exited and was reaped.
pid_t ended_process_id() {
  const pid_t child = fork();
  // _exit ends the child at once, without running the exit handlers or flushing the buffers it
  // inherited from the test process.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is reaped, an ended child still holds its process id and would look like an existing
  // process.
  waitpid(child, &status, 0);
  return child;
}

// The counter in a temporary name of the expected form for image.png, or none.
std::optional<uint64_t> temporary_counter(const fs::path& temporary) {
  const std::string prefix = ".image.png." + std::to_string(getpid()) + ".";
  const std::string name = temporary.filename().string();
  if (name.rfind(prefix, 0) != 0 || !name.ends_with(".tmp")) return std::nullopt;
  // The 4 is the length of ".tmp". With process id 4242, ".image.png.4242.7.tmp" has 21 characters
  // and a prefix of 16, which leaves one digit, "7". In ".image.png.4242.tmp" the prefix and
  // suffix share a dot, so the length wraps around, substr returns "tmp" and the digit check below
  // refuses it.
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoull(digits);
}

constexpr WrittenFileMode kBothModes[] = {WrittenFileMode::owner_only, WrittenFileMode::user_file};

std::string mode_name(WrittenFileMode mode) { return mode == WrittenFileMode::owner_only ? "owner only" : "user file"; }

TEST_F(AtomicWriteTest, TemporaryNameIsHiddenTargetNameProcessIdAndCounter) {
  const fs::path first = next_temporary_path(target_);
  const fs::path second = next_temporary_path(target_);
  EXPECT_EQ(first.parent_path(), folder_);
  const auto first_counter = temporary_counter(first);
  const auto second_counter = temporary_counter(second);
  ASSERT_TRUE(first_counter.has_value()) << first;
  ASSERT_TRUE(second_counter.has_value()) << second;
  // Holds only while nothing else in this process asks for a temporary name between the two calls.
  EXPECT_EQ(*second_counter, *first_counter + 1);
  EXPECT_TRUE(test::is_temporary_name(first.filename().string()));
}

TEST_F(AtomicWriteTest, WritesANewFileAndReplacesAnOldOne) {
  ASSERT_TRUE(write_text_atomic(target_, "first"));
  EXPECT_EQ(read_text(target_), "first");
  ASSERT_TRUE(write_text_atomic(target_, "second, longer"));
  EXPECT_EQ(read_text(target_), "second, longer");
  // Empty content is a valid write: it leaves an empty file rather than keeping the old text.
  ASSERT_TRUE(write_text_atomic(target_, ""));
  EXPECT_EQ(read_text(target_), "");
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"image.png"});
}

TEST_F(AtomicWriteTest, EachModeGivesTheFileItsPermissions) {
  // With a umask of 022 this is 0644.
  const mode_t usual = 0666 & ~current_umask();
  const struct {
    const char* what;
    WrittenFileMode mode;
    std::optional<mode_t> before;  // the target's mode before the write; none: no target
    mode_t after;
  } cases[] = {
      {"store file, new", WrittenFileMode::owner_only, std::nullopt, 0600},
      {"store file replacing a loose one", WrittenFileMode::owner_only, 0644, 0600},
      {"user file, new: the umask applies", WrittenFileMode::user_file, std::nullopt, usual},
      {"user file replacing one of its own mode", WrittenFileMode::user_file, 0640, 0640},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Each row starts without a target, whatever the row before left. Removing a file that is
    // absent is not an error.
    fs::remove(target_);
    if (row.before) {
      write_text(target_, "old");
      // chmod sets the mode exactly, while a mode given at creation would be cut by the umask.
      // 0640 differs from the 0644 a new file gets under umask 022, so that row shows the old
      // file's mode being carried over.
      ASSERT_EQ(::chmod(target_.c_str(), *row.before), 0);
    }
    ASSERT_EQ(write(target_, "new", row.mode), WriteFailure::none);
    EXPECT_EQ(read_text(target_), "new");
    EXPECT_EQ(mode_of(target_), row.after);
    EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"image.png"});
  }
}

TEST_F(AtomicWriteTest, AUserFileIsWrittenThroughASymbolicLinkAStoreFileReplacesTheLink) {
  const fs::path named = folder_ / "named.png";
  const fs::path link = folder_ / "link.png";
  write_text(named, "old");
  fs::create_symlink(named, link);

  // The user file write has to come first, because the store write below destroys the link that
  // both use.
  ASSERT_EQ(write(link, "through", WrittenFileMode::user_file), WriteFailure::none);
  EXPECT_EQ(read_text(named), "through");
  EXPECT_TRUE(fs::is_symlink(link));

  ASSERT_EQ(write(link, "instead", WrittenFileMode::owner_only), WriteFailure::none);
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(read_text(link), "instead");
  // Still the text of the first write: the store write replaced the link and never reached the
  // file it pointed to.
  EXPECT_EQ(read_text(named), "through");
}

TEST_F(AtomicWriteTest, FailuresLeaveTheTargetAndNoTemporaryAndSayWhy) {
  write_text(folder_ / "file", "a regular file");
  // The inner folder keeps "folder" from being empty, so it cannot simply be removed to make room
  // for the file.
  fs::create_directories(folder_ / "folder" / "inside");
  const struct {
    const char* what;
    fs::path target;
    WriteFailure failure;
  } cases[] = {
      {"a folder that is a regular file", folder_ / "file" / "image.png", WriteFailure::folder_missing},
      {"a folder that does not exist", folder_ / "missing" / "image.png", WriteFailure::folder_missing},
      {"a target that is a folder with contents", folder_ / "folder", WriteFailure::other},
      {"no file name", fs::path(), WriteFailure::other},
  };
  for (const WrittenFileMode mode : kBothModes) {
    for (const auto& row : cases) {
      SCOPED_TRACE(mode_name(mode) + ": " + row.what);
      EXPECT_EQ(write(row.target, "bytes", mode), row.failure);
    }
  }
  EXPECT_FALSE(write_text_atomic(folder_ / "file" / "image.png", "bytes"));
  // A null pointer with a size of 1 is refused before anything appears under the target's name.
  EXPECT_EQ(write_file_atomic(target_, nullptr, 1, WrittenFileMode::user_file), WriteFailure::other);
  EXPECT_EQ(read_text(folder_ / "file"), "a regular file");
  EXPECT_TRUE(fs::is_directory(folder_ / "folder" / "inside"));
  // Only the two entries made above remain, so none of the failed writes left a temporary or a
  // target here.
  EXPECT_EQ(entry_names(folder_), (std::vector<std::string>{"file", "folder"}));
}

TEST_F(AtomicWriteTest, FullDiskKeepsTheOldFileAndSaysTheDiskIsFull) {
  write_text(target_, "the capture saved before");
  const std::string large(64 * 1024, 'x');
  for (const WrittenFileMode mode : kBothModes) {
    SCOPED_TRACE(mode_name(mode));
    // The limits are set in a child because they last for the rest of a process, and an ordinary
    // user cannot raise a lowered hard limit again.
    const int exit_code = test::run_in_child([&] {
      // Past the limit the kernel sends SIGXFSZ, which kills by default. When it is ignored, the
      // write call fails with an error that the writer can report.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      // The offset of 10 keeps the writer's answer apart from 2, which means that the limit could
      // not be set.
      return static_cast<int>(write(target_, large, mode)) + 10;
    });
    EXPECT_EQ(exit_code, static_cast<int>(WriteFailure::disk_full) + 10);
    EXPECT_EQ(read_text(target_), "the capture saved before");
    EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"image.png"});
  }
  // The same write succeeds without the limit, so the failure above came from the limit alone.
  EXPECT_EQ(write(target_, large, WrittenFileMode::user_file), WriteFailure::none);
  EXPECT_EQ(read_text(target_), large);
}

TEST_F(AtomicWriteTest, AFolderItsUserMayNotWriteSaysNoPermission) {
  // Other users must be able to pass through the base, so that the refusal comes from folder_
  // itself.
  ASSERT_EQ(::chmod(home_.base().c_str(), 0755), 0);
  // 0555 allows listing and entering but not creating a file. The folder must exist with this mode
  // before the child gives up its rights.
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  for (const WrittenFileMode mode : kBothModes) {
    SCOPED_TRACE(mode_name(mode));
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    const int exit_code = test::run_in_child([&] {
      // Root writes into any folder: the write is made as an ordinary user.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
      return static_cast<int>(write(target_, "bytes", mode)) + 10;
    });
    EXPECT_EQ(exit_code, static_cast<int>(WriteFailure::no_permission) + 10);
  }
  // Listing still works, since 0555 keeps the read permission.
  EXPECT_TRUE(entry_names(folder_).empty());
}

TEST_F(AtomicWriteTest, TheTemporaryIsItsOwnersAloneAndAKilledWritersIsRemovedLater) {
  write_text(target_, "saved before");
  const std::string large(64 * 1024, 'x');
  // The file-size limit with its signal left to kill: the writer dies in the middle of its write, as under kill -9,
  // and its temporary stays as it was then.
  const int exit_code = test::run_in_child([&] {
    // The default action of SIGXFSZ also dumps core, and a limit of 0 prevents a core file.
    const rlimit no_core{0, 0};
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_CORE, &no_core) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    write(target_, large, WrittenFileMode::user_file);
    // Reached only if the writer survived the limit, so 3 would show that no kill took place.
    return 3;
  });
  ASSERT_EQ(exit_code, -1) << "the writer should have been killed";
  const std::vector<std::string> names = entry_names(folder_);
  ASSERT_EQ(names.size(), 2u);
  // Relies on the names being sorted: "." comes before "i", so the temporary precedes "image.png".
  const fs::path left = folder_ / names[0];
  ASSERT_TRUE(test::is_temporary_name(names[0])) << names[0];
  // Of the 65536 bytes, exactly those that fit under the limit were written before the signal.
  EXPECT_EQ(fs::file_size(left), 4096u);
  // The write asked for user_file, yet the unfinished temporary is closed to everyone but its
  // owner.
  EXPECT_EQ(mode_of(left), 0600u);

  EXPECT_EQ(remove_abandoned_temporaries(folder_), 1u);
  EXPECT_EQ(entry_names(folder_), std::vector<std::string>{"image.png"});
  EXPECT_EQ(read_text(target_), "saved before");
}

TEST_F(AtomicWriteTest, OnlyTemporariesOfTheWritersFormWhoseWriterEndedAreRemoved) {
  const std::string ended = std::to_string(ended_process_id());
  const std::string running = std::to_string(getpid());
  // Each refused row differs from an accepted name in one respect. The accepted form is a dot, the
  // target name, the process id, the counter and ".tmp". Process 1 belongs to root, so for an
  // ordinary user its row also covers a running writer owned by someone else.
  const struct {
    std::string name;
    bool removed;
    const char* why;
  } files[] = {
      {".Screenshot-2026-12-18-101500.png." + ended + ".1.tmp", true, "its writer has ended"},
      {".meta.json." + ended + ".12.tmp", true, "a store file's, its writer ended"},
      {".Screenshot-2026-12-18-101500.png." + running + ".2.tmp", false, "its writer runs (this process)"},
      {".Screenshot.png.1.3.tmp", false, "its writer runs (process 1)"},
      {"Screenshot.png." + ended + ".1.tmp", false, "not hidden"},
      {".Screenshot.png." + ended + ".tmp", false, "no counter"},
      {".Screenshot.png." + ended + ".1.tmp.keep", false, "more after the suffix"},
      {"." + ended + ".1.tmp", false, "no target name"},
      {".Screenshot.png.0" + ended + ".1.tmp", false, "a process id with a leading zero"},
      {".Screenshot.png.x" + ended + ".1.tmp", false, "a process id that is not a number"},
      {".Screenshot.png." + ended + ".1x.tmp", false, "a counter that is not a number"},
      {"meta.json.tmp." + ended + ".0", false, "another form of name"},
      {"notes.txt", false, "the user's own file"},
  };
  for (const auto& file : files) write_text(folder_ / file.name, "content");
  // This folder, the link and the nested file below carry names of the accepted form with an ended
  // writer, so only their kind or their place can spare them.
  fs::create_directories(folder_ / (".folder." + ended + ".1.tmp"));
  fs::create_symlink(folder_ / "notes.txt", folder_ / (".link." + ended + ".1.tmp"));
  write_text(folder_ / "below" / (".deeper.png." + ended + ".1.tmp"), "content");

  // Two is the number of rows marked as removed, so the count includes neither skipped entries nor
  // the nested file.
  EXPECT_EQ(remove_abandoned_temporaries(folder_), 2u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.name + ": " + file.why);
    EXPECT_EQ(fs::exists(folder_ / file.name), !file.removed);
  }
  EXPECT_TRUE(fs::is_directory(folder_ / (".folder." + ended + ".1.tmp")));
  // Tests the link itself, since fs::exists would follow it to notes.txt.
  EXPECT_TRUE(fs::is_symlink(folder_ / (".link." + ended + ".1.tmp")));
  EXPECT_TRUE(fs::exists(folder_ / "below" / (".deeper.png." + ended + ".1.tmp")));
  // A folder that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(remove_abandoned_temporaries(folder_ / "absent"), 0u);
}

}  // namespace
}  // namespace vantle::annotation
