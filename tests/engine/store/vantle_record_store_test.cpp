// The record store through its C functions: opening, the running marker, putting and pruning records, files
// of a record, listing and clearing.
#include "Sources/Bridge/VantleRecordStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleImageUtilities.h"
#include "tests/engine/store/record_store_fixture.h"

namespace vantle::test {
namespace {

namespace fs = std::filesystem;
using Ids = std::vector<std::string>;

class RecordStoreTest : public RecordStoreFixture {};

TEST_F(RecordStoreTest, OpenCreatesTheRootAndWritesThisRunsLock) {
  ASSERT_NE(open(0, 1234), nullptr);
  EXPECT_TRUE(fs::is_directory(root()));
  EXPECT_EQ(read_text(root() / "running.lock"),
            "{\n"
            "  \"format_version\": 1,\n"
            "  \"open_record_id\": \"\",\n"
            "  \"pid\": " + std::to_string(getpid()) + ",\n"
            "  \"started_unix_ms\": 1234\n"
            "}");
  EXPECT_EQ(candidate(), std::nullopt);
}

TEST_F(RecordStoreTest, OpenFailsWithoutAPlaceForTheStore) {
  write_text(home_.base() / "file", "");
  const struct {
    const char* what;
    const char* folder;
    std::optional<std::string> xdg_data_home;  // none: unset, with HOME unset too
  } cases[] = {
      {"an empty folder name", "", home_.data_home().string()},
      {"no HOME and no XDG_DATA_HOME", kStoreFolder, std::nullopt},
      {"a data folder below a regular file", kStoreFolder, (home_.base() / "file").string()},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    if (row.xdg_data_home) {
      setenv("XDG_DATA_HOME", row.xdg_data_home->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
      unsetenv("HOME");
    }
    VantleRecordStore store = vantle_store_open(row.folder, kNow, 0);
    EXPECT_EQ(store, nullptr);
    vantle_store_close(store);
  }
}

TEST_F(RecordStoreTest, OpenUsesHomeWhenXdgDataHomeIsUnset) {
  unsetenv("XDG_DATA_HOME");
  ASSERT_NE(open(), nullptr);
  EXPECT_TRUE(fs::exists(home_.home() / ".local/share" / kStoreFolder / "recents" / "running.lock"));
}

TEST_F(RecordStoreTest, LimitKeepsThatManyRecords) {
  const struct {
    int32_t limit;
    size_t kept;
  } cases[] = {
      {0, 10},   // what the application passes: the default
      {-3, 10},  // below 1: the default
      {2, 2},    // a small limit
      {1, 1},    // the smallest
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.limit);
    ASSERT_NE(open(row.limit), nullptr);
    vantle_store_clear(store_, false);
    for (int i = 0; i < 13; ++i) add("r" + std::to_string(i), 100 + i);
    EXPECT_EQ(listed_ids().size(), row.kept);
    EXPECT_EQ(record_folders().size(), row.kept);
    EXPECT_EQ(listed_ids().front(), "r12");
  }
}

TEST_F(RecordStoreTest, PruningTakesTheOldestRecordThatIsNotOpen) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int64_t>> records;  // id and creation time, in put order
    const char* open_id;                                   // "" for none
    const char* pruned;
  } cases[] = {
      {"no open record: the oldest goes", {{"a", 30}, {"b", 10}, {"c", 20}, {"d", 40}}, "", "b"},
      {"the open record is the oldest: the next oldest goes", {{"a", 30}, {"b", 10}, {"c", 20}, {"d", 40}}, "b",
       "c"},
      {"equal times: the one put first goes", {{"a", 10}, {"b", 10}, {"c", 10}, {"d", 10}}, "", "a"},
      {"the record just put is the oldest: it goes itself", {{"a", 30}, {"b", 20}, {"c", 40}, {"d", 10}}, "",
       "d"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(open(3), nullptr);
    vantle_store_clear(store_, false);
    set_open(row.open_id);
    for (const auto& [id, created] : row.records) add(id, created);
    Ids expected{"a", "b", "c", "d"};
    std::erase(expected, row.pruned);
    EXPECT_EQ(record_folders(), expected);
    Ids ids = listed_ids();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, expected);
  }
}

TEST_F(RecordStoreTest, TheOpenRecordSurvivesEvenWhenEveryOtherRecordIsPruned) {
  ASSERT_NE(open(1), nullptr);
  add("open", 1);
  set_open("open");
  add("newer", 2);
  EXPECT_EQ(record_folders(), Ids{"open"});
  set_open("");
  add("newest", 3);
  EXPECT_EQ(record_folders(), Ids{"newest"});
}

TEST_F(RecordStoreTest, PuttingARecordAgainKeepsItsFirstCreationTime) {
  ASSERT_NE(open(), nullptr);
  add("r", 100, 100, false, R"({"v":1})");
  ASSERT_TRUE(vantle_store_put_record(store_, record_id("r").c_str(), 999, 2000, true, R"({"v":2})"));
  const auto records = listed();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["created_unix_ms"], 100);
  EXPECT_EQ(records[0]["last_modified_unix_ms"], 2000);
  EXPECT_EQ(records[0]["saved"], true);
  EXPECT_EQ(records[0]["app"], nlohmann::json::parse(R"({"v":2})"));
  EXPECT_EQ(nlohmann::json::parse(read_text(folder("r") / "meta.json")), records[0]);
}

TEST_F(RecordStoreTest, PutRecordNeedsTheRecordFolder) {
  ASSERT_NE(open(), nullptr);
  EXPECT_FALSE(vantle_store_put_record(store_, record_id("no-folder").c_str(), 1, 1, false, nullptr));
  EXPECT_TRUE(listed_ids().empty());
  const std::string with_folder = record_id("with-folder");
  ASSERT_TRUE(vantle_store_ensure_record_dir(store_, with_folder.c_str()));
  EXPECT_TRUE(vantle_store_put_record(store_, with_folder.c_str(), 1, 1, false, nullptr));
  EXPECT_EQ(listed_ids(), Ids{"with-folder"});
}

TEST_F(RecordStoreTest, RecordsComeBackAtTheNextOpen) {
  ASSERT_NE(open(), nullptr);
  add("first", 100, 150, true, R"({"title":"x"})");
  add("second", 200);
  vantle_store_remove_running_lock(store_);
  ASSERT_NE(open(), nullptr);
  const auto records = listed();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["id"], record_id("second"));
  EXPECT_EQ(records[1]["id"], record_id("first"));
  EXPECT_EQ(records[1]["last_modified_unix_ms"], 150);
  EXPECT_EQ(records[1]["saved"], true);
  EXPECT_EQ(records[1]["app"]["title"], "x");
}

TEST_F(RecordStoreTest, OpeningMoreRecordsThanTheLimitKeepsThemUntilTheNextPut) {
  ASSERT_NE(open(10), nullptr);
  for (int i = 0; i < 5; ++i) add("r" + std::to_string(i), 100 + i);
  ASSERT_NE(open(2), nullptr);
  EXPECT_EQ(listed_ids().size(), 5u);
  add("r5", 105);
  EXPECT_EQ(record_folders(), (Ids{"r4", "r5"}));
}

// Only a capture abandoned before its first put has no "meta.json"; a "meta.json" that is there but does not read
// as a record may be damaged or newer than this program, and the capture beside it must survive.
TEST_F(RecordStoreTest, OnlyAFolderWithoutMetaIsRemovedAtOpenAndUnreadableRecordsAreKeptUnlisted) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const auto meta = [](const std::string& body) { return std::optional<std::string>(body); };
  const struct {
    const char* folder;
    std::optional<std::string> meta_json;  // none: no "meta.json"
    bool listed;
  } cases[] = {
      {"valid", meta(R"({"format_version":1,"id":"valid","created_unix_ms":5})"), true},
      {"version-2", meta(R"({"format_version":2,"id":"version-2","created_unix_ms":1})"), false},
      {"version-1.0", meta(R"({"format_version":1.0,"id":"version-1.0"})"), false},
      {"numeric-id", meta(R"({"format_version":1,"id":12})"), false},
      {"not-json", meta("image data"), false},
      {"empty-meta", meta(""), false},
      {"truncated", meta(R"({"format_version":1,"id":"trunc)"), false},
      {"nested-too-deep", meta(R"({"format_version":1,"id":"deep","app":{"x":)" + deep + "}}"), false},
      {"no-meta", std::nullopt, false},
  };
  for (const auto& row : cases) {
    write_text(folder(row.folder) / "image.png", std::string("image of ") + row.folder);
    write_text(folder(row.folder) / "scene.json", std::string("scene of ") + row.folder);
    if (row.meta_json) write_text(folder(row.folder) / "meta.json", *row.meta_json);
  }
  write_text(folder("meta-is-a-folder") / "image.png", "image of meta-is-a-folder");
  fs::create_directories(folder("meta-is-a-folder") / "meta.json");
  write_text(root() / "stray-file", "not a record folder");

  testing::internal::CaptureStderr();
  ASSERT_NE(open(), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(listed_ids(), Ids{"valid"});
  EXPECT_FALSE(fs::exists(folder("no-meta")));
  for (const auto& row : cases) {
    if (!row.meta_json) continue;
    SCOPED_TRACE(row.folder);
    EXPECT_EQ(read_text(folder(row.folder) / "meta.json"), *row.meta_json);
    EXPECT_EQ(read_text(folder(row.folder) / "image.png"), std::string("image of ") + row.folder);
    EXPECT_EQ(read_text(folder(row.folder) / "scene.json"), std::string("scene of ") + row.folder);
    const std::string line = "record " + record_id(row.folder) + " kept as it is and not listed";
    const size_t first = log.find(line);
    EXPECT_EQ(first != std::string::npos, !row.listed) << log;
    if (first != std::string::npos) {
      EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "one line a record";
    }
  }
  EXPECT_TRUE(fs::is_directory(folder("meta-is-a-folder") / "meta.json"));
  EXPECT_EQ(read_text(folder("meta-is-a-folder") / "image.png"), "image of meta-is-a-folder");
  EXPECT_NE(log.find("record " + record_id("meta-is-a-folder") +
                     " kept as it is and not listed: its meta.json is not a regular file"),
            std::string::npos)
      << log;
  EXPECT_EQ(read_text(root() / "stray-file"), "not a record folder");

  // Neither the next open nor a full store takes them away.
  ASSERT_NE(open(1), nullptr);
  add("new", 100);
  add("newer", 200);
  EXPECT_EQ(listed_ids(), Ids{"newer"});
  for (const auto& row : cases) {
    if (row.meta_json && !row.listed) {
      EXPECT_EQ(read_text(folder(row.folder) / "meta.json"), *row.meta_json);
    }
  }
}

// A record made unreadable by a newer version is the oldest of all: pruning must pass it by, and it comes back
// once its "meta.json" reads again.
TEST_F(RecordStoreTest, AnUnlistedRecordIsNeverPrunedAndLoadsOnceItReadsAgain) {
  const std::string newer = R"({"format_version":2,"id":"newer-version","created_unix_ms":1})";
  write_text(folder("newer-version") / "meta.json", newer);
  write_text(folder("newer-version") / "image.png", "image");
  ASSERT_NE(open(2), nullptr);
  for (int i = 0; i < 4; ++i) add("r" + std::to_string(i), 100 + i);
  EXPECT_EQ(record_folders(), (Ids{"newer-version", "r2", "r3"}));
  EXPECT_EQ(read_text(folder("newer-version") / "meta.json"), newer);

  write_text(folder("newer-version") / "meta.json",
             R"({"format_version":1,"id":"newer-version","created_unix_ms":1})");
  ASSERT_NE(open(2), nullptr);
  EXPECT_EQ(listed_ids(), (Ids{"r3", "r2", "newer-version"}));
}

TEST_F(RecordStoreTest, ARecordIsLoadedUnderItsFolderName) {
  write_text(folder("folder-name") / "meta.json", R"({"format_version":1,"id":"other-name"})");
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(listed_ids(), Ids{"folder-name"});
}

TEST_F(RecordStoreTest, AFolderWhoseNameIsNotUtf8IsLeftAloneAndNotListed) {
  const std::string name = "capture-\xFF\xFE";
  write_text(root() / name / "meta.json", R"({"format_version":1,"id":"x"})");
  write_text(folder("good") / "meta.json", R"({"format_version":1,"id":"good"})");
  testing::internal::CaptureStderr();
  ASSERT_NE(open(), nullptr);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(listed_ids(), Ids{"good"});
  EXPECT_TRUE(fs::exists(root() / name / "meta.json"));
  EXPECT_NE(log.find("folder capture-?? in " + root().string() + " left alone"), std::string::npos) << log;
}

// Reading "meta.json" can fail for a reason that passes (permissions put right, a flaky disk): such a folder
// must survive the open, and load once the file reads again.
TEST_F(RecordStoreTest, AMetaThatCannotBeReadKeepsItsFolder) {
  write_text(folder("unreadable") / "meta.json", R"({"format_version":1,"id":"unreadable"})");
  write_text(folder("readable") / "meta.json", R"({"format_version":1,"id":"readable"})");
  write_text(folder("invalid") / "meta.json", "{");
  constexpr uid_t kNobody = 65534;
  const bool as_root = geteuid() == 0;
  if (as_root) {
    ASSERT_EQ(lchown(home_.base().c_str(), kNobody, kNobody), 0);
    for (const auto& entry : fs::recursive_directory_iterator(home_.base())) {
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
  }
  fs::permissions(folder("unreadable") / "meta.json", fs::perms::none);

  const int exit_code = run_in_child([&] {
    if (as_root && (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)) {
      return 10;
    }
    VantleRecordStore store = vantle_store_open(kStoreFolder, kNow, 0);
    if (store == nullptr) return 11;
    char* json = vantle_store_list_records_json(store);
    const bool only_readable = json != nullptr && nlohmann::json::parse(json).size() == 1 &&
                               nlohmann::json::parse(json)[0]["id"] == record_id("readable");
    vantle_free(json);
    vantle_store_close(store);
    return only_readable ? 0 : 12;
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(fs::exists(folder("unreadable") / "meta.json"));
  EXPECT_EQ(read_text(folder("invalid") / "meta.json"), "{");

  fs::permissions(folder("unreadable") / "meta.json", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_NE(open(), nullptr);
  Ids ids = listed_ids();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (Ids{"readable", "unreadable"}));
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return static_cast<mode_t>(-1);
  return info.st_mode & 07777;
}

// Screen content is private: nothing the store makes may be read, or even listed, by another user, whatever the
// umask it runs under.
TEST_F(RecordStoreTest, WhatTheStoreWritesIsTheOwnersOnlyWhateverTheUmask) {
  const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  const std::string scene = R"({"format_version":1,"shapes":[]})";
  const std::string record = record_id("r");
  // The usual umask last: the store it leaves is the one another user tries below.
  for (const mode_t mask : {mode_t{0}, mode_t{0277}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    close();
    fs::remove_all(home_.data_home());
    const mode_t previous = ::umask(mask);
    const bool opened = open() != nullptr;
    const char* id = record.c_str();
    const bool written =
        opened && vantle_store_write_png(store_, id, "image.png", pixels, 2, 2, 8) &&
        vantle_store_write_file(store_, id, "scene.json", reinterpret_cast<const uint8_t*>(scene.data()),
                                scene.size()) &&
        vantle_store_write_file(store_, id, "thumb.png", pixels, sizeof pixels) &&
        vantle_store_put_record(store_, id, 1, 1, false, nullptr);
    if (opened) vantle_store_set_open_record(store_, id);
    ::umask(previous);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(written);

    for (const fs::path& made : {home_.data_home(), home_.data_home() / kStoreFolder, root(), folder("r")}) {
      EXPECT_EQ(mode_of(made), 0700u) << made;
    }
    for (const char* file : {"image.png", "scene.json", "thumb.png", "meta.json"}) {
      EXPECT_EQ(mode_of(folder("r") / file), 0600u) << file;
    }
    EXPECT_EQ(mode_of(root() / "running.lock"), 0600u);
  }

  int32_t width = 0;
  int32_t height = 0;
  uint8_t* decoded = vantle_image_decode_file((folder("r") / "image.png").c_str(), &width, &height, nullptr);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + sizeof pixels),
            std::vector<uint8_t>(pixels, pixels + sizeof pixels));
  vantle_free(decoded);
  EXPECT_FALSE(vantle_store_write_png(store_, record.c_str(), "bad.png", pixels, 0, 2, 8));
  EXPECT_FALSE(fs::exists(folder("r") / "bad.png"));

  // With a home others may enter, as useradd makes it, another user still reads nothing.
  if (geteuid() != 0) return;
  fs::permissions(home_.base(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  constexpr uid_t kNobody = 65534;
  const int exit_code = run_in_child([&] {
    if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) return 10;
    return read_text(folder("r") / "image.png").empty() && entry_names(root()).empty() ? 0 : 1;
  });
  EXPECT_EQ(exit_code, 0);
}

// A store left by an older version, or made under a looser umask, is tightened when it is opened: records that
// are listed or not, and whatever lies in the root. Nothing is loosened, and nothing outside the store changes.
TEST_F(RecordStoreTest, OpeningTightensAStoreMadeLooser) {
  const fs::path listed = folder("listed");
  const fs::path newer = folder("newer-version");
  write_text(listed / "meta.json", R"({"format_version":1,"id":"listed"})");
  write_text(listed / "image.png", "image");
  write_text(listed / "owner-read-only", "kept so");
  write_text(newer / "meta.json", R"({"format_version":2,"id":"newer-version"})");
  write_text(newer / "image.png", "image");
  write_text(root() / "running.lock", "{}");
  write_text(home_.base() / "outside", "not the store's");
  fs::create_symlink(home_.base() / "outside", root() / "link-out");
  fs::create_symlink(home_.base() / "outside", listed / "link-out");
  for (const fs::path& made : {root(), listed, newer}) fs::permissions(made, fs::perms(0755));
  for (const fs::path& file : {listed / "meta.json", listed / "image.png", newer / "meta.json", newer / "image.png",
                               home_.base() / "outside"}) {
    fs::permissions(file, fs::perms(0644));
  }
  fs::permissions(listed / "owner-read-only", fs::perms(0444));

  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(listed_ids(), Ids{"listed"});
  const struct {
    fs::path path;
    mode_t mode;
  } expected[] = {
      {root(), 0700},
      {listed, 0700},
      {listed / "meta.json", 0600},
      {listed / "image.png", 0600},
      {listed / "owner-read-only", 0400},
      {newer, 0700},
      {newer / "meta.json", 0600},
      {newer / "image.png", 0600},
      {root() / "running.lock", 0600},
      {home_.base() / "outside", 0644},
  };
  for (const auto& row : expected) EXPECT_EQ(mode_of(row.path), row.mode) << row.path;
  EXPECT_TRUE(fs::is_symlink(root() / "link-out"));
}

struct PreviousRun {
  struct Record {
    const char* id;
    int64_t modified;
    bool saved;
  };
  std::vector<Record> records;  // created in this order, one millisecond apart
  const char* open_id;          // the record open when the run ended
  enum class Ending { crash, clean_exit, corrupt_lock, empty_lock } ending;
};

TEST_F(RecordStoreTest, RecoveryCandidateAfterTheEndOfThePreviousRun) {
  using Ending = PreviousRun::Ending;
  const struct {
    const char* what;
    PreviousRun previous;
    std::optional<std::string> expected;
  } cases[] = {
      {"crash with an unsaved open record: that record",
       {{{"a", 50, false}, {"open", 10, false}}, "open", Ending::crash}, "open"},
      {"crash with a saved open record: the unsaved record changed last",
       {{{"a", 20, false}, {"open", 90, true}, {"b", 30, false}}, "open", Ending::crash}, "b"},
      {"crash with no open record: the unsaved record changed last",
       {{{"a", 70, false}, {"b", 30, false}}, "", Ending::crash}, "a"},
      {"crash with the open record gone: the unsaved record changed last",
       {{{"a", 70, false}, {"b", 30, false}}, "gone", Ending::crash}, "a"},
      {"crash with every record saved: nothing",
       {{{"a", 70, true}, {"open", 30, true}}, "open", Ending::crash}, std::nullopt},
      {"crash with no records: nothing", {{}, "", Ending::crash}, std::nullopt},
      {"clean exit: nothing, whatever the records",
       {{{"a", 70, false}, {"open", 30, false}}, "open", Ending::clean_exit}, std::nullopt},
      {"a lock that is not JSON: a crash with no open record",
       {{{"a", 20, false}, {"open", 10, false}, {"c", 30, true}}, "open", Ending::corrupt_lock}, "a"},
      {"an empty lock: a crash with no open record",
       {{{"a", 40, false}, {"open", 20, false}}, "open", Ending::empty_lock}, "a"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(open(), nullptr);
    vantle_store_clear(store_, false);
    int64_t created = 1;
    for (const auto& record : row.previous.records) add(record.id, created++, record.modified, record.saved);
    set_open(row.previous.open_id);
    switch (row.previous.ending) {
      case Ending::crash:
        break;
      case Ending::clean_exit:
        vantle_store_remove_running_lock(store_);
        break;
      case Ending::corrupt_lock:
        write_text(root() / "running.lock", "pid=12");
        break;
      case Ending::empty_lock:
        write_text(root() / "running.lock", "");
        break;
    }
    close();

    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(candidate(), row.expected);
    // The answer stays for the life of the store, though the new lock no longer says so.
    EXPECT_EQ(running_lock()["open_record_id"], "");
    EXPECT_EQ(candidate(), row.expected);
  }
}

TEST_F(RecordStoreTest, MarkSavedTakesARecordOutOfRecovery) {
  ASSERT_NE(open(), nullptr);
  add("older", 1, 10);
  add("open", 2, 20);
  set_open("open");
  close();
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(candidate(), "open");
  EXPECT_FALSE(vantle_store_mark_saved(store_, record_id("unknown").c_str(), 500));
  ASSERT_TRUE(vantle_store_mark_saved(store_, record_id("open").c_str(), 500));
  EXPECT_EQ(candidate(), "older");
  const auto record = nlohmann::json::parse(read_text(folder("open") / "meta.json"));
  EXPECT_EQ(record["saved"], true);
  EXPECT_EQ(record["last_modified_unix_ms"], 500);
  EXPECT_EQ(record["created_unix_ms"], 2);
}

TEST_F(RecordStoreTest, RecoveryCandidateIsCutToTheBuffer) {
  const std::string id = "0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5D";
  ASSERT_NE(open(), nullptr);
  add(id, 1);
  vantle_store_set_open_record(store_, id.c_str());
  close();
  ASSERT_NE(open(), nullptr);

  const struct {
    int32_t capacity;
    bool result;
    std::string text;
  } cases[] = {
      {0, false, ""},        // no room: not even looked at
      {-4, false, ""},       // a negative capacity
      {1, true, ""},         // room for the NUL only
      {8, true, id.substr(0, 7)},
      {37, true, id},        // exactly the id and its NUL
      {64, true, id},        // what the application passes
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.capacity);
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(vantle_store_get_recovery_candidate(store_, buffer, row.capacity), row.result);
    if (!row.result) {
      EXPECT_EQ(buffer[0], 'x');
      continue;
    }
    EXPECT_EQ(std::string(buffer), row.text);
    for (int32_t i = static_cast<int32_t>(row.text.size()); i < row.capacity; ++i) EXPECT_EQ(buffer[i], '\0') << i;
    if (row.capacity < 64) {
      EXPECT_EQ(buffer[row.capacity], 'x');
    }
  }
}

TEST_F(RecordStoreTest, ClearRemovesRecordsAndKeepsTheOpenOneOnlyWhenAsked) {
  const struct {
    const char* what;
    const char* open_id;
    bool keep_open;
    Ids kept;
    const char* lock_open_id;
  } cases[] = {
      {"keep nothing: the open record goes and the lock forgets it", "b", false, {}, ""},
      {"keep the open record", "b", true, {"b"}, "b"},
      {"keep the open record when there is none", "", true, {}, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    ASSERT_NE(open(), nullptr);
    vantle_store_clear(store_, false);
    add("a", 1);
    add("b", 2);
    add("c", 3);
    // Not the store's, so never cleared: a folder of another name, and a link with a record's name.
    write_text(root() / "leftover-folder" / "kept", "kept");
    write_text(home_.base() / "elsewhere" / "kept", "kept");
    fs::remove(folder("linked"));
    fs::create_directory_symlink(home_.base() / "elsewhere", folder("linked"));
    set_open(row.open_id);
    vantle_store_clear(store_, row.keep_open);
    Ids folders = row.kept;
    folders.insert(folders.end(), {"leftover-folder", "linked"});
    EXPECT_EQ(record_folders(), folders);
    EXPECT_EQ(read_text(root() / "leftover-folder" / "kept"), "kept");
    EXPECT_EQ(read_text(folder("linked") / "kept"), "kept");
    EXPECT_EQ(listed_ids(), row.kept);
    EXPECT_EQ(running_lock()["open_record_id"], record_id(row.lock_open_id));
  }
}

TEST_F(RecordStoreTest, ListIsTheMetaTextsNewestFirst) {
  ASSERT_NE(open(), nullptr);
  char* empty = vantle_store_list_records_json(store_);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "[]");
  vantle_free(empty);

  add("middle", 200);
  add("oldest", 100, 100, true);
  add("newest", 300, 300, false, R"({"k":"v"})");
  char* text = vantle_store_list_records_json(store_);
  ASSERT_NE(text, nullptr);
  const std::string expected = "[" + read_text(folder("newest") / "meta.json") + "," +
                               read_text(folder("middle") / "meta.json") + "," +
                               read_text(folder("oldest") / "meta.json") + "]";
  EXPECT_EQ(std::string(text), expected);
  vantle_free(text);
}

TEST_F(RecordStoreTest, RecordFilesRoundTrip) {
  ASSERT_NE(open(), nullptr);
  const std::string record = record_id("r");
  const char* id = record.c_str();
  const std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', 0, 1, 2};
  ASSERT_TRUE(vantle_store_write_file(store_, id, "image.png", bytes.data(), bytes.size()));
  ASSERT_TRUE(vantle_store_write_file(store_, id, "empty", nullptr, 0));

  size_t length = 99;
  uint8_t* read = vantle_store_read_file(store_, id, "image.png", &length);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(read, read + length), bytes);
  vantle_free(read);

  length = 99;
  uint8_t* empty = vantle_store_read_file(store_, id, "empty", &length);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(length, 0u);
  vantle_free(empty);

  length = 99;
  EXPECT_EQ(vantle_store_read_file(store_, id, "missing", &length), nullptr);
  EXPECT_EQ(length, 0u);
  uint8_t* without_length = vantle_store_read_file(store_, id, "image.png", nullptr);
  EXPECT_NE(without_length, nullptr);
  vantle_free(without_length);

  char* path = vantle_store_record_file_path(store_, id, "image.png");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(fs::path(path), folder("r") / "image.png");
  vantle_free(path);
  EXPECT_TRUE(vantle_store_ensure_record_dir(store_, id));
  EXPECT_EQ(entry_names(folder("r")), (Ids{"empty", "image.png"}));
}

// A file the program cannot read (a scene of a newer version, a torn one) is moved aside under a name no other file
// has, so that no later write of the record takes its bytes.
TEST_F(RecordStoreTest, AFileSetAsideKeepsItsBytesUnderAFreeName) {
  ASSERT_NE(open(), nullptr);
  add("r", 1);
  const std::string record = record_id("r");
  const auto write_scene = [&](const std::string& text) {
    return vantle_store_write_file(store_, record.c_str(), "scene.json",
                                   reinterpret_cast<const uint8_t*>(text.data()), text.size());
  };
  const auto set_aside = [&](const char* id, const char* name) -> std::optional<std::string> {
    char* aside = vantle_store_set_aside_file(store_, id, name);
    if (aside == nullptr) return std::nullopt;
    std::string text(aside);
    vantle_free(aside);
    return text;
  };

  ASSERT_TRUE(write_scene(R"({"format_version":2,"shapes":[]})"));
  EXPECT_EQ(set_aside(record.c_str(), "scene.json"), "scene.unreadable.json");
  EXPECT_FALSE(fs::exists(folder("r") / "scene.json"));
  ASSERT_TRUE(write_scene(R"({"format_version":1,"sha)"));
  EXPECT_EQ(set_aside(record.c_str(), "scene.json"), "scene.unreadable-2.json");
  ASSERT_TRUE(write_scene(R"({"format_version":1,"shapes":[]})"));

  EXPECT_EQ(read_text(folder("r") / "scene.unreadable.json"), R"({"format_version":2,"shapes":[]})");
  EXPECT_EQ(read_text(folder("r") / "scene.unreadable-2.json"), R"({"format_version":1,"sha)");
  EXPECT_EQ(read_text(folder("r") / "scene.json"), R"({"format_version":1,"shapes":[]})");
  EXPECT_EQ(set_aside(record.c_str(), "missing.json"), std::nullopt);
  EXPECT_EQ(set_aside("not-a-record", "scene.json"), std::nullopt);
  EXPECT_EQ(set_aside(record.c_str(), "../running.lock"), std::nullopt);
  EXPECT_TRUE(fs::exists(root() / "running.lock"));
}

TEST_F(RecordStoreTest, NamesThatLeaveTheRecordFolderAreRefused) {
  ASSERT_NE(open(), nullptr);
  const uint8_t byte = 1;
  const std::string r = record_id("r");
  const struct {
    std::string id;
    const char* name;
  } cases[] = {
      {"..", "meta.json"},                 // the folder above the root
      {"", "image.png"},                   // the root itself
      {"a/b", "image.png"},                // two levels
      {r, "../escape"},                    // a file name that climbs out
      {r, ""},                             // the folder as a file
      {"Documents", "image.png"},          // a folder of another form, which the store never makes
      {r.substr(0, 35) + "G", "image.png"},  // one digit short of the form
      {r + "0", "image.png"},              // one digit too many
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.id + " | " + row.name);
    EXPECT_EQ(vantle_store_record_file_path(store_, row.id.c_str(), row.name), nullptr);
    EXPECT_FALSE(vantle_store_write_file(store_, row.id.c_str(), row.name, &byte, 1));
    EXPECT_EQ(vantle_store_read_file(store_, row.id.c_str(), row.name, nullptr), nullptr);
  }
  EXPECT_FALSE(vantle_store_ensure_record_dir(store_, "Documents"));
  EXPECT_FALSE(vantle_store_put_record(store_, "Documents", 1, 1, false, nullptr));
  EXPECT_FALSE(vantle_store_ensure_record_dir(store_, ".."));
  EXPECT_FALSE(vantle_store_put_record(store_, "..", 1, 1, false, nullptr));
  EXPECT_FALSE(vantle_store_put_record(store_, "\xFF", 1, 1, false, nullptr));
  EXPECT_FALSE(fs::exists(root().parent_path() / "meta.json"));
  EXPECT_EQ(entry_names(root()), Ids{"running.lock"});
}

TEST_F(RecordStoreTest, AFailedWriteKeepsTheSavedFile) {
  ASSERT_NE(open(), nullptr);
  add("r", 1);
  write_text(folder("file-not-folder"), "");
  const uint8_t byte = 1;
  EXPECT_FALSE(vantle_store_write_file(store_, record_id("file-not-folder").c_str(), "image.png", &byte, 1));
  const std::string record = record_id("r");

  const std::vector<uint8_t> large(256 * 1024, 7);
  const int exit_code = run_in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const bool written = vantle_store_write_file(store_, record.c_str(), "image.png", large.data(), large.size());
    const std::string large_app = R"({"pad":")" + std::string(4096, 'p') + R"("})";
    const bool put = vantle_store_put_record(store_, record.c_str(), 1, 2, false, large_app.c_str());
    return written || put ? 1 : 0;
  });
  EXPECT_EQ(exit_code, 0) << "writes beyond the size limit should fail";
  EXPECT_EQ(read_text(folder("r") / "image.png"), "image of r");
  EXPECT_EQ(entry_names(folder("r")), (Ids{"image.png", "meta.json"}));
}

// Every entry below a folder (links not followed), with its mode and its contents or target, to tell that nothing
// of it changed.
std::map<std::string, std::string> everything_below(const fs::path& folder) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string what = std::to_string(mode_of(entry.path()));
    if (entry.is_symlink()) {
      what += " link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      what += " file " + read_text(entry.path());
    } else {
      what += " folder";
    }
    seen[fs::relative(entry.path(), folder).string()] = what;
  }
  return seen;
}

// What lies below a folder but the store's own: its running marker and the folders of these records.
std::map<std::string, std::string> without_the_stores_own(std::map<std::string, std::string> entries,
                                                          const Ids& labels) {
  std::erase_if(entries, [&labels](const auto& entry) {
    const std::string top = fs::path(entry.first).begin()->string();
    return top == "running.lock" || std::any_of(labels.begin(), labels.end(), [&top](const std::string& label) {
             return record_id(label) == top;
           });
  });
  return entries;
}

// The user's own things in the store's root, whether the root is a link to a folder of theirs or a plain folder:
// a start, captures, pruning and a clear never remove or change any of them (modes included), and the start says
// once in the log that each was left alone.
TEST_F(RecordStoreTest, WhatIsNotARecordFolderIsLeftAsItIsAndLogged) {
  const Ids labels{"a", "b", "c"};
  for (const bool linked : {true, false}) {
    SCOPED_TRACE(linked ? "a root linked to a folder of the user's" : "a plain root");
    close();
    fs::remove_all(home_.base() / "work");
    fs::remove_all(home_.data_home());
    const fs::path theirs = linked ? home_.base() / "work" : root();
    write_text(theirs / "thesis" / "chapter1.txt", "It was a dark and stormy night.");
    write_text(theirs / "photos" / "beach.jpg", "jpeg bytes");
    write_text(theirs / "notes.txt", "buy milk");
    write_text(theirs / record_id("plain-file"), "a file with a record's name");
    write_text(home_.base() / "elsewhere" / "kept", "kept");
    fs::create_directory_symlink(home_.base() / "elsewhere", theirs / record_id("linked-folder"));
    fs::create_directories(theirs / "capture-\xFF\xFE");
    for (const char* file : {"thesis/chapter1.txt", "photos/beach.jpg", "notes.txt"}) {
      fs::permissions(theirs / file, fs::perms(0664));
    }
    fs::permissions(theirs / "photos", fs::perms(0775));
    fs::permissions(theirs, fs::perms(0755));
    if (linked) {
      fs::create_directories(root().parent_path());
      fs::create_directory_symlink(theirs, root());
    }
    const auto before = everything_below(theirs);

    testing::internal::CaptureStderr();
    ASSERT_NE(open(2), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const std::string& name : {std::string("folder thesis"), std::string("folder photos"),
                                    std::string("entry notes.txt"), "entry " + record_id("plain-file"),
                                    "entry " + record_id("linked-folder"), std::string("folder capture-??")}) {
      const std::string line = name + " in " + root().string() + " left alone: it is not a record folder";
      const size_t first = log.find(line);
      EXPECT_NE(first, std::string::npos) << line << "\n" << log;
      if (first != std::string::npos) {
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << line;
      }
    }

    for (const std::string& label : labels) add(label, static_cast<int64_t>(label[0]));
    EXPECT_EQ(listed_ids(), (Ids{"c", "b"})) << "the store works in the folder its root leads to";
    EXPECT_TRUE(fs::exists(theirs / record_id("c") / "meta.json"));
    set_open("c");
    EXPECT_EQ(without_the_stores_own(everything_below(theirs), labels), before);
    vantle_store_clear(store_, false);
    EXPECT_TRUE(listed_ids().empty());
    ASSERT_NE(open(2), nullptr);
    EXPECT_EQ(without_the_stores_own(everything_below(theirs), labels), before);
    EXPECT_EQ(mode_of(theirs), linked ? 0755u : 0700u) << "only the store's own root is tightened";
    EXPECT_EQ(read_text(home_.base() / "elsewhere" / "kept"), "kept");
    EXPECT_EQ(fs::is_symlink(root()), linked);
  }
}

}  // namespace
}  // namespace vantle::test
