// A fixture that drives the record store through its C functions in a temporary HOME, as the application does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleRecordStore.h"
#include "tests/engine/store/store_test_support.h"

namespace vantle::test {

class RecordStoreFixture : public testing::Test {
 protected:
  static constexpr int64_t kNow = 1700000000000;

  void TearDown() override { close(); }

  VantleRecordStore open(int32_t limit = 0, int64_t now = kNow) {
    close();
    store_ = vantle_store_open(kStoreFolder, now, limit);
    return store_;
  }

  // Leaves "running.lock" behind, as a crash does.
  void close() {
    if (store_ != nullptr) vantle_store_close(store_);
    store_ = nullptr;
  }

  // A record as the application makes one: its folder and image first, then the record itself. Records are
  // named by label (record_id).
  void add(const std::string& label, int64_t created, int64_t modified = -1, bool saved = false,
           const char* app_json = nullptr) {
    const std::string id = record_id(label);
    const std::string image = "image of " + label;
    ASSERT_TRUE(vantle_store_write_file(store_, id.c_str(), "image.png",
                                        reinterpret_cast<const uint8_t*>(image.data()), image.size()));
    ASSERT_TRUE(vantle_store_put_record(store_, id.c_str(), created, modified < 0 ? created : modified, saved,
                                        app_json));
  }

  nlohmann::json listed() {
    char* text = vantle_store_list_records_json(store_);
    EXPECT_NE(text, nullptr);
    if (text == nullptr) return nlohmann::json();
    nlohmann::json records = nlohmann::json::parse(text, nullptr, false);
    vantle_free(text);
    return records;
  }

  // The labels of the listed records, newest first.
  std::vector<std::string> listed_ids() {
    std::vector<std::string> ids;
    for (const auto& record : listed()) ids.push_back(record_label(record.at("id").get<std::string>()));
    return ids;
  }

  // The label of the record offered after a crash (an id not made by record_id as it is).
  std::optional<std::string> candidate() {
    char buffer[64] = {};
    if (!vantle_store_get_recovery_candidate(store_, buffer, sizeof buffer)) return std::nullopt;
    return record_label(buffer);
  }

  void set_open(const std::string& label) { vantle_store_set_open_record(store_, record_id(label).c_str()); }

  // The folders on disk, sorted, record folders by their label.
  std::vector<std::string> record_folders() const {
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root(), error)) {
      if (entry.is_directory()) folders.push_back(record_label(entry.path().filename().string()));
    }
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  std::filesystem::path root() const { return home_.store_root(); }
  // The folder of the record with that label.
  std::filesystem::path folder(const std::string& label) const { return root() / record_id(label); }
  nlohmann::json running_lock() const {
    return nlohmann::json::parse(read_text(root() / "running.lock"), nullptr, false);
  }

  TemporaryHome home_;
  VantleRecordStore store_ = nullptr;
};

}  // namespace vantle::test
