// The store of recent captures: one folder per record under the store's root, and a "running.lock" marker
// that names this process and the record open in the editor, so the next start can tell that this run
// crashed and offer that record back. Not thread-safe: every call for one store comes from one serial queue.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "annotation/store/capture_record.h"

namespace vantle::annotation {

class RecordStore {
 public:
  static constexpr int32_t kDefaultMaximumRecords = 10;

  // Loads the records under root (creating it when needed), notes a lock left by a previous run and writes
  // this run's own. Record folders are the folders whose name has the record form (is_record_id); the store
  // makes, tightens, prunes and clears only those and its own "running.lock", and logs and leaves alone
  // anything else in the root. A root that is a symbolic link is followed, by every operation alike, and the
  // folder it leads to keeps its own mode; a plain root becomes 0700. Every record folder becomes 0700 and its
  // files 0600. A record folder without a "meta.json" is removed; one whose "meta.json" cannot be read as a
  // record is kept and left unlisted. None when root cannot be created.
  static std::optional<RecordStore> open(const std::filesystem::path& root, int64_t now_unix_ms,
                                         int32_t maximum_records);

  // Writes the record's "meta.json" into its existing folder, keeping the first creation time of a record
  // put before, then prunes the oldest records beyond the maximum (never the open one).
  bool put_record(const std::string& id, const CaptureRecord& record);
  bool mark_saved(const std::string& id, int64_t now_unix_ms);
  void set_open_record(const std::string& id);
  void clear(bool keep_open);
  // The clean-exit call: the next open then reports no crash.
  void remove_running_lock();

  // After a crash: the record that was open, when it is still there and unsaved, else the unsaved record
  // changed last. None when the previous run ended cleanly.
  std::optional<std::string> recovery_candidate() const;
  // Newest first by creation time.
  std::vector<CaptureRecord> list_records() const;
  std::optional<CaptureRecord> find_record(const std::string& id) const;

  // The record file functions refuse an id that does not have the record form, and a file name that is not a
  // single path component.
  bool ensure_record_dir(const std::string& id) const;
  std::optional<std::filesystem::path> record_file_path(const std::string& id, const std::string& name) const;
  bool write_record_file(const std::string& id, const std::string& name, std::span<const uint8_t> bytes) const;
  std::optional<std::vector<uint8_t>> read_record_file(const std::string& id, const std::string& name) const;
  // Moves a record file that cannot be read out of the way of the next write, so its bytes are kept: it is
  // renamed beside itself to a name that says so ("scene.json" to "scene.unreadable.json", or
  // "scene.unreadable-2.json" and so on when that is taken), never over another file. The new name, or none when
  // the file is not there or could not be moved.
  std::optional<std::string> set_aside_record_file(const std::string& id, const std::string& name) const;

  const std::filesystem::path& root() const { return root_; }
  int32_t max_records() const { return max_records_; }
  bool crashed() const { return crashed_; }
  const std::string& previous_open_id() const { return previous_open_id_; }
  const std::string& open_record_id() const { return open_record_id_; }
  int64_t started_unix_ms() const { return started_unix_ms_; }

 private:
  RecordStore() = default;

  void load_records();
  void read_previous_lock();
  void write_running_lock() const;
  void prune();
  std::optional<std::filesystem::path> record_dir(const std::string& id) const;
  std::vector<CaptureRecord>::iterator find_listed(const std::string& id);
  std::vector<CaptureRecord>::const_iterator find_listed(const std::string& id) const;

  std::filesystem::path root_;
  int32_t max_records_ = kDefaultMaximumRecords;
  std::vector<CaptureRecord> records_;  // in load and insertion order
  bool crashed_ = false;
  std::string previous_open_id_;
  std::string open_record_id_;
  int64_t started_unix_ms_ = 0;
};

}  // namespace vantle::annotation
