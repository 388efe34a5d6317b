// The store's file functions: where its data folder is, and how reading tells a missing file from a failure.
#include "annotation/store/store_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/engine/store/store_test_support.h"

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;
using test::write_text;

class StoreFilesTest : public testing::Test {
 protected:
  test::TemporaryHome home_;
};

TEST_F(StoreFilesTest, AppSupportDirFollowsTheXdgDataHome) {
  const struct {
    const char* what;
    const char* home;           // null: unset
    const char* xdg_data_home;  // null: unset
    const char* folder;
    std::optional<std::string> expected;
  } cases[] = {
      {"XDG_DATA_HOME set", "/home/ann", "/data/ann", "app", "/data/ann/app"},
      {"XDG_DATA_HOME unset", "/home/ann", nullptr, "app", "/home/ann/.local/share/app"},
      {"XDG_DATA_HOME empty", "/home/ann", "", "app", "/home/ann/.local/share/app"},
      {"XDG_DATA_HOME relative, which the XDG rules ignore", "/home/ann", "data", "app",
       "/home/ann/.local/share/app"},
      {"XDG_DATA_HOME set without a HOME", nullptr, "/data/ann", "app", "/data/ann/app"},
      {"neither set", nullptr, nullptr, "app", std::nullopt},
      {"HOME empty", "", nullptr, "app", std::nullopt},
      {"an empty folder name", "/home/ann", "/data/ann", "", std::nullopt},
      {"an absolute folder name", "/home/ann", "/data/ann", "/etc", std::nullopt},
      {"a folder name that climbs out", "/home/ann", "/data/ann", "..", std::nullopt},
      {"a folder name of two components", "/home/ann", "/data/ann", "vendor/app", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const auto set = [](const char* name, const char* value) {
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    };
    set("HOME", row.home);
    set("XDG_DATA_HOME", row.xdg_data_home);
    const auto folder = app_support_dir(row.folder);
    ASSERT_EQ(folder.has_value(), row.expected.has_value());
    if (folder) {
      EXPECT_EQ(folder->string(), *row.expected);
    }
  }
}

TEST_F(StoreFilesTest, ReadFileTellsWhatItFound) {
  const fs::path folder = home_.base() / "files";
  write_text(folder / "text", "contents");
  write_text(folder / "empty", "");
  fs::create_directories(folder / "folder");
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_symlink(folder / "loop", folder / "loop");
  const struct {
    const char* what;
    fs::path path;
    FileReadStatus status;
    std::string bytes;
  } cases[] = {
      {"a file", folder / "text", FileReadStatus::read, "contents"},
      {"an empty file", folder / "empty", FileReadStatus::read, ""},
      {"nothing there", folder / "missing", FileReadStatus::absent, ""},
      {"below a regular file", folder / "text" / "inside", FileReadStatus::absent, ""},
      {"a folder", folder / "folder", FileReadStatus::absent, ""},
      {"a FIFO, which must not block", folder / "fifo", FileReadStatus::absent, ""},
      {"a link loop: an open error other than a missing file", folder / "loop", FileReadStatus::failed, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const FileRead file = read_file(row.path);
    EXPECT_EQ(file.status, row.status);
    EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), row.bytes);
    EXPECT_EQ(read_file_bytes(row.path).has_value(), row.status == FileReadStatus::read);
  }
}

TEST_F(StoreFilesTest, ReadsAFileLargerThanOneReadCall) {
  const fs::path path = home_.base() / "large";
  std::string contents(3 * 1024 * 1024 + 17, 'x');
  contents.back() = 'y';
  write_text(path, contents);
  EXPECT_EQ(read_file_text(path), contents);
}

TEST_F(StoreFilesTest, ListDirectoryOfAMissingFolderIsEmpty) {
  EXPECT_TRUE(list_directory(home_.base() / "missing").empty());
  write_text(home_.base() / "listed" / "a", "");
  write_text(home_.base() / "listed" / "b", "");
  EXPECT_EQ(list_directory(home_.base() / "listed").size(), 2u);
}

TEST_F(StoreFilesTest, EnsureDirectoryIsFalseBelowARegularFile) {
  write_text(home_.base() / "file", "");
  EXPECT_FALSE(ensure_directory(home_.base() / "file" / "sub"));
  EXPECT_TRUE(ensure_directory(home_.base() / "a" / "b" / "c"));
  EXPECT_TRUE(ensure_directory(home_.base() / "a" / "b" / "c"));
}

// Privacy only ever takes permissions away: others' and the group's go, and what the owner had withheld stays so.
TEST_F(StoreFilesTest, MakePrivateLeavesOnlyTheOwnersPermissions) {
  const struct {
    const char* name;
    bool folder;
    mode_t before;
    mode_t after;
  } cases[] = {
      {"open-folder", true, 0755, 0700},       {"setgid-folder", true, 02775, 0700},
      {"owner-only-folder", true, 0700, 0700}, {"owner-read-folder", true, 0500, 0500},
      {"readable-file", false, 0644, 0600},    {"executable-file", false, 0755, 0600},
      {"private-file", false, 0600, 0600},     {"owner-read-file", false, 0400, 0400},
      {"closed-file", false, 0000, 0000},
  };
  const auto mode_of = [](const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : static_cast<mode_t>(-1);
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const fs::path path = home_.base() / row.name;
    if (row.folder) {
      fs::create_directory(path);
    } else {
      write_text(path, "");
    }
    ASSERT_EQ(::chmod(path.c_str(), row.before), 0);
    EXPECT_TRUE(make_private(path));
    EXPECT_EQ(mode_of(path), row.after);
  }
  write_text(home_.base() / "target", "");
  fs::permissions(home_.base() / "target", fs::perms(0644));
  fs::create_symlink(home_.base() / "target", home_.base() / "link");
  EXPECT_TRUE(make_private(home_.base() / "link"));
  EXPECT_EQ(mode_of(home_.base() / "target"), 0644u);
  EXPECT_FALSE(make_private(home_.base() / "missing"));
}

TEST_F(StoreFilesTest, EnsureDirectoryMakesEveryNewFolderTheOwnersWhateverTheUmask) {
  fs::create_directory(home_.base() / "there");
  fs::permissions(home_.base() / "there", fs::perms(0755));
  const mode_t previous = ::umask(0277);
  const bool made = ensure_directory(home_.base() / "there" / "new" / "newer");
  ::umask(previous);
  ASSERT_TRUE(made);
  struct stat info {};
  ASSERT_EQ(::stat((home_.base() / "there").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u) << "a folder that was there keeps its mode";
  for (const char* folder : {"there/new", "there/new/newer"}) {
    ASSERT_EQ(::stat((home_.base() / folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
}

TEST_F(StoreFilesTest, RemovePathDoesNotFollowALinkOutOfTheFolder) {
  const fs::path outside = home_.base() / "outside";
  write_text(outside / "keep", "kept");
  const fs::path record = home_.base() / "record";
  write_text(record / "file", "");
  fs::create_directory_symlink(outside, record / "link");
  EXPECT_TRUE(remove_path(record));
  EXPECT_FALSE(path_exists(record));
  EXPECT_EQ(test::read_text(outside / "keep"), "kept");
}

TEST_F(StoreFilesTest, PathExistsSeesADanglingLink) {
  fs::create_symlink(home_.base() / "nowhere", home_.base() / "dangling");
  EXPECT_TRUE(path_exists(home_.base() / "dangling"));
  EXPECT_FALSE(path_exists(home_.base() / "nowhere"));
}

}  // namespace
}  // namespace vantle::annotation
