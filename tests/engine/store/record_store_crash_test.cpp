// A writer killed in the middle of its writes: the next start reports the crash, offers the record that was
// open, and finds only complete files (or leftover temporaries, which nothing reads).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/engine/store/record_store_fixture.h"

namespace vantle::test {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kLimit = 4;
constexpr size_t kImageSize = 4 * 1024 * 1024;
constexpr size_t kScenePadding = 64 * 1024;
constexpr const char* kOpenRecord = "open-record";

constexpr int kVersions = 4;

// The versions of a record's files, made before the writing starts so that the writer spends its time in the
// writes, where a kill is most likely to land: every byte of an image is its version, and a scene is JSON
// padded long enough that a torn one could not parse.
struct Versions {
  std::vector<std::vector<uint8_t>> images;
  std::vector<std::string> scenes;

  Versions() {
    for (int version = 0; version < kVersions; ++version) {
      images.emplace_back(kImageSize, static_cast<uint8_t>(version + 1));
      scenes.push_back(
          nlohmann::json{{"version", version}, {"padding", std::string(kScenePadding, 's')}}.dump());
    }
  }

  bool write(VantleRecordStore store, const std::string& id, int round) const {
    const auto& image = images[round % kVersions];
    const auto& scene = scenes[round % kVersions];
    return vantle_store_write_file(store, id.c_str(), "image.png", image.data(), image.size()) &&
           vantle_store_write_file(store, id.c_str(), "scene.json",
                                   reinterpret_cast<const uint8_t*>(scene.data()), scene.size());
  }
};

// The child's work: keeps an old, unsaved record open while it writes newer records (which pushes the older
// ones out), rewrites the open record and the lock, and reports each round on the pipe until it is killed.
// The open record is changed earlier than the others, so only the lock can make it the candidate.
int write_until_killed(int progress) {
  const Versions versions;
  const std::string open_id = record_id(kOpenRecord);
  const char* open_record = open_id.c_str();
  VantleRecordStore store = vantle_store_open(kStoreFolder, 1000, kLimit);
  if (store == nullptr || !versions.write(store, open_id, 0) ||
      !vantle_store_put_record(store, open_record, 0, 0, false, nullptr)) {
    return 2;
  }
  vantle_store_set_open_record(store, open_record);
  for (int round = 1; round < 100000; ++round) {
    const std::string id = record_id("record-" + std::to_string(round));
    const std::string app = R"({"round":)" + std::to_string(round) + "}";
    if (!versions.write(store, id, round) ||
        !vantle_store_put_record(store, id.c_str(), round, 10000 + round, round % 3 == 0, app.c_str()) ||
        !versions.write(store, open_id, round) ||
        !vantle_store_put_record(store, open_record, 0, round, false, nullptr)) {
      return 3;
    }
    vantle_store_set_open_record(store, open_record);
    const char tick = 1;
    if (write(progress, &tick, 1) != 1) return 4;
  }
  return 5;
}

class RecordStoreCrashTest : public RecordStoreFixture {
 protected:
  // Starts the writer, lets it finish the given number of rounds, waits a little more so that the kill lands
  // somewhere inside the next round, and kills it.
  void run_and_kill(int rounds, useconds_t delay) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      _exit(write_until_killed(pipe_ends[1]));
    }
    ::close(pipe_ends[1]);
    char tick = 0;
    int finished = 0;
    while (finished < rounds && read(pipe_ends[0], &tick, 1) == 1) ++finished;
    usleep(delay);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ::close(pipe_ends[0]);
    ASSERT_EQ(finished, rounds) << "the writer stopped early";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  }

  // Every file the writer made is complete, or is a temporary nothing will read.
  void expect_only_complete_files() {
    for (const auto& folder : fs::directory_iterator(root())) {
      if (!folder.is_directory()) continue;
      for (const auto& file : fs::directory_iterator(folder.path())) {
        const std::string name = file.path().filename().string();
        SCOPED_TRACE(folder.path().filename().string() + "/" + name);
        if (is_temporary_name(name)) {
          ++temporaries_;
        } else if (name == "image.png") {
          expect_complete_image(file.path());
        } else if (name == "scene.json") {
          EXPECT_TRUE(nlohmann::json::accept(read_text(file.path())));
        } else {
          ASSERT_EQ(name, "meta.json");
          EXPECT_EQ(nlohmann::json::parse(read_text(file.path()), nullptr, false)["format_version"], 1);
        }
      }
    }
    EXPECT_EQ(running_lock()["open_record_id"], record_id(kOpenRecord));
  }

  static void expect_complete_image(const fs::path& path) {
    const std::string image = read_text(path);
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(image.find_first_not_of(image[0]), std::string::npos) << "bytes of two versions";
  }

  int count_temporaries() const {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root()))
      if (is_temporary_name(entry.path().filename().string())) ++count;
    return count;
  }

  int temporaries_ = 0;
};

TEST_F(RecordStoreCrashTest, AKilledWriterLeavesCompleteFilesAndItsOpenRecordIsOffered) {
  const struct {
    int rounds;
    useconds_t delay;
  } kills[] = {{1, 0}, {2, 300}, {3, 700}, {4, 1200}, {5, 1800}, {6, 2500}, {7, 3300}, {9, 4200}};
  for (const auto& when : kills) {
    SCOPED_TRACE("killed after " + std::to_string(when.rounds) + " rounds and " + std::to_string(when.delay) +
                 " µs");
    fs::remove_all(home_.base() / "data");
    run_and_kill(when.rounds, when.delay);
    expect_only_complete_files();

    ASSERT_NE(open(kLimit), nullptr);
    // The killed writer's temporary files are gone with it.
    EXPECT_EQ(count_temporaries(), 0);
    EXPECT_EQ(candidate(), kOpenRecord);
    const auto ids = listed_ids();
    EXPECT_NE(std::find(ids.begin(), ids.end(), kOpenRecord), ids.end());
    for (const auto& id : ids) {
      SCOPED_TRACE(id);
      expect_complete_image(folder(id) / "image.png");
    }
    // The next start after a clean exit offers nothing.
    vantle_store_remove_running_lock(store_);
    ASSERT_NE(open(kLimit), nullptr);
    EXPECT_EQ(candidate(), std::nullopt);
    close();
  }
  RecordProperty("leftover_temporaries", temporaries_);
}

}  // namespace
}  // namespace vantle::test
