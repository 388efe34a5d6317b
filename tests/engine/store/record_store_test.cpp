// The engine's record store seen from inside: what open learns about the previous run, lookups, and the
// tie rule of the recovery candidate, which the C functions cannot show.
#include "annotation/store/record_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/store/store_test_support.h"

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;

class EngineRecordStoreTest : public testing::Test {
 protected:
  test::TemporaryHome home_;
  fs::path root_ = home_.base() / "recents";

  // A record with its folder, as the application makes one; named by label (test::record_id).
  static void put(RecordStore& store, const std::string& label, int64_t created, int64_t modified,
                  bool saved = false) {
    const std::string id = test::record_id(label);
    ASSERT_TRUE(store.ensure_record_dir(id));
    CaptureRecord record;
    record.created_unix_ms = created;
    record.last_modified_unix_ms = modified;
    record.saved = saved;
    ASSERT_TRUE(store.put_record(id, record));
  }
};

TEST_F(EngineRecordStoreTest, OpenLearnsHowThePreviousRunEnded) {
  auto first = RecordStore::open(root_, 100, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->crashed());
  EXPECT_EQ(first->max_records(), RecordStore::kDefaultMaximumRecords);
  EXPECT_EQ(first->started_unix_ms(), 100);
  const std::string r = test::record_id("r");
  put(*first, "r", 1, 1);
  first->set_open_record(r);
  EXPECT_EQ(first->open_record_id(), r);
  const auto lock = parse_running_lock(test::read_text(root_ / "running.lock"));
  ASSERT_TRUE(lock.has_value());
  EXPECT_EQ(lock->pid, getpid());
  EXPECT_EQ(lock->open_record_id, r);
  EXPECT_EQ(lock->started_unix_ms, 100);

  auto second = RecordStore::open(root_, 200, 3);
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->crashed());
  EXPECT_EQ(second->previous_open_id(), r);
  EXPECT_EQ(second->open_record_id(), "");
  EXPECT_EQ(second->max_records(), 3);
  second->remove_running_lock();
  EXPECT_FALSE(fs::exists(root_ / "running.lock"));

  auto third = RecordStore::open(root_, 300, 3);
  ASSERT_TRUE(third.has_value());
  EXPECT_FALSE(third->crashed());
  EXPECT_EQ(third->previous_open_id(), "");
}

// A killed writer's temporary files hold screen content: the next open removes them, in the root and in the record
// folders, and keeps those of a writer that still runs.
TEST_F(EngineRecordStoreTest, OpenRemovesTheTemporariesOfAWriterThatNoLongerRuns) {
  const std::string record = test::record_id("r");
  {
    auto first = RecordStore::open(root_, 100, 0);
    ASSERT_TRUE(first.has_value());
    put(*first, record, 1, 1);
    first->remove_running_lock();
  }
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(ended, &status, 0), ended);
  const std::string gone = "." + std::to_string(ended) + ".0.tmp";
  const std::string running = "." + std::to_string(getpid()) + ".0.tmp";
  test::write_text(root_ / (".running.lock" + gone), "{}");
  test::write_text(root_ / record / (".image.png" + gone), "pixels");
  test::write_text(root_ / record / (".scene.json" + running), "{}");

  auto second = RecordStore::open(root_, 200, 0);
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(fs::exists(root_ / (".running.lock" + gone)));
  EXPECT_FALSE(fs::exists(root_ / record / (".image.png" + gone)));
  EXPECT_TRUE(fs::exists(root_ / record / (".scene.json" + running)));
  EXPECT_TRUE(second->find_record(record).has_value());
}

TEST_F(EngineRecordStoreTest, FindRecordGivesACopy) {
  auto store = RecordStore::open(root_, 100, 0);
  ASSERT_TRUE(store.has_value());
  put(*store, "r", 5, 6, true);
  const auto found = store->find_record(test::record_id("r"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->id, test::record_id("r"));
  EXPECT_EQ(found->created_unix_ms, 5);
  EXPECT_EQ(found->last_modified_unix_ms, 6);
  EXPECT_TRUE(found->saved);
  EXPECT_EQ(found->app_json, "{}");
  EXPECT_FALSE(store->find_record(test::record_id("other")).has_value());
}

TEST_F(EngineRecordStoreTest, OnEqualChangeTimesTheRecordListedFirstIsOffered) {
  test::write_text(root_ / "running.lock", "{}");
  auto store = RecordStore::open(root_, 100, 0);
  ASSERT_TRUE(store.has_value());
  ASSERT_TRUE(store->crashed());
  put(*store, "first", 1, 50);
  put(*store, "second", 2, 50);
  put(*store, "saved-later", 3, 90, true);
  EXPECT_EQ(store->recovery_candidate(), test::record_id("first"));
}

TEST_F(EngineRecordStoreTest, OpenFailsWhenTheRootCannotBeMade) {
  test::write_text(home_.base() / "file", "");
  EXPECT_FALSE(RecordStore::open(home_.base() / "file" / "recents", 100, 0).has_value());
}

TEST_F(EngineRecordStoreTest, AFailedPutChangesNothingInMemory) {
  auto store = RecordStore::open(root_, 100, 0);
  ASSERT_TRUE(store.has_value());
  put(*store, "r", 5, 6);
  const std::string r = test::record_id("r");
  fs::remove_all(root_ / r);
  test::write_text(root_ / r, "a file where the folder was");
  CaptureRecord changed;
  changed.last_modified_unix_ms = 99;
  changed.saved = true;
  EXPECT_FALSE(store->put_record(r, changed));
  EXPECT_FALSE(store->mark_saved(r, 99));
  const auto found = store->find_record(r);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->last_modified_unix_ms, 6);
  EXPECT_FALSE(found->saved);
}

}  // namespace
}  // namespace vantle::annotation
