// The record store: loading and pruning the record folders, the running marker and the recovery candidate.
#include "annotation/store/record_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "annotation/store/atomic_write.h"
#include "annotation/store/record_names.h"
#include "annotation/store/store_files.h"

namespace vantle::annotation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMetaFileName = "meta.json";
constexpr const char* kRunningLockName = "running.lock";

// Symbolic links are never record folders: removing one must not reach outside the root.
bool is_folder(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.symlink_status(error).type() == fs::file_type::directory;
}

// The record's "meta.json" goes first: a removal cut short then leaves a folder that the next open discards,
// never a listed record whose files are half gone.
void remove_record_folder(const fs::path& folder) {
  std::error_code error;
  fs::remove(folder / kMetaFileName, error);
  remove_path(folder);
}

// Screen content is private: the folder 0700 and what lies in it 0600, as the store writes them now.
void make_record_folder_private(const fs::path& folder) {
  make_private(folder);
  for (const fs::directory_entry& entry : list_directory(folder)) make_private(entry.path());
}

// A name as one log line can hold it: a control character would break the line and shows as '?', and so does
// every byte of a name that is not UTF-8 above ASCII.
std::string printable_name(std::string name) {
  const bool utf8 = is_valid_utf8(name);
  const auto unprintable = [utf8](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || (!utf8 && byte >= 0x80);
  };
  std::replace_if(name.begin(), name.end(), unprintable, '?');
  return name;
}

// One line a record and open, on standard error where the application's log collects it, naming the folder so
// that the user can find the capture.
void log_unlisted_record(const std::string& name, FileReadStatus meta_status) {
  const char* reason = "does not read as a record of this version";
  if (meta_status == FileReadStatus::failed) reason = "cannot be read";
  if (meta_status == FileReadStatus::absent) reason = "is not a regular file";
  std::fprintf(stderr, "vantle store: record %s kept as it is and not listed: its meta.json %s\n",
               printable_name(name).c_str(), reason);
}

// Whatever else lies in the root is someone else's: one line a thing and open says it was seen and left alone.
void log_left_alone(const fs::path& root, const fs::directory_entry& entry) {
  const char* what = is_folder(entry) ? "folder" : "entry";
  std::fprintf(stderr, "vantle store: %s %s in %s left alone: it is not a record folder of this store\n", what,
               printable_name(entry.path().filename().string()).c_str(), printable_name(root.string()).c_str());
}

// A record folder is a real folder (never a link) whose name has the record form: the only kind of folder the
// store makes, tightens or removes.
bool is_record_folder(const fs::directory_entry& entry) {
  return is_folder(entry) && is_record_id(entry.path().filename().string());
}

}  // namespace

std::optional<RecordStore> RecordStore::open(const fs::path& root, int64_t now_unix_ms, int32_t maximum_records) {
  if (!ensure_directory(root)) return std::nullopt;
  // A store made by an older version, or under a looser umask, is tightened here; load_records does its folders.
  // A root that is a link is not: make_private never follows one, so the folder it leads to keeps its mode.
  make_private(root);
  RecordStore store;
  store.root_ = root;
  store.max_records_ = maximum_records < 1 ? kDefaultMaximumRecords : maximum_records;
  store.started_unix_ms_ = now_unix_ms;
  store.load_records();
  store.read_previous_lock();
  store.write_running_lock();
  return store;
}

// Only a capture abandoned before its first put leaves a record folder with no "meta.json" at all, and only such
// a folder is removed. A "meta.json" that is there but does not read as a record (damaged, or written by a newer
// version) is the one way back to the capture beside it: the folder is kept as it is, unlisted and so never
// pruned, and said once in the log. Anything that is not a record folder (a file, a link, a folder of another
// name, one whose name is not even UTF-8) is not the store's: it is logged and left exactly as it is, its mode
// included. The root may be a link to a folder the user keeps other things in. The temporary files of the
// store's own writes cut short by a killed process (screen content) go first.
void RecordStore::load_records() {
  remove_abandoned_temporaries(root_);
  for (const fs::directory_entry& entry : list_directory(root_)) {
    const std::string name = entry.path().filename().string();
    if (name == kRunningLockName && !is_folder(entry)) {
      make_private(entry.path());
      continue;
    }
    if (!is_record_folder(entry)) {
      log_left_alone(root_, entry);
      continue;
    }
    remove_abandoned_temporaries(entry.path());
    make_record_folder_private(entry.path());
    const fs::path meta_path = entry.path() / kMetaFileName;
    const FileRead meta = read_file(meta_path);
    if (meta.status == FileReadStatus::absent && !path_exists(meta_path)) {
      remove_record_folder(entry.path());
      continue;
    }
    std::optional<CaptureRecord> record;
    if (meta.status == FileReadStatus::read) {
      const std::string_view text(reinterpret_cast<const char*>(meta.bytes.data()), meta.bytes.size());
      record = parse_record_meta(text);
    }
    if (!record) {
      log_unlisted_record(name, meta.status);
      continue;
    }
    record->id = name;
    records_.push_back(std::move(*record));
  }
}

// A lock left behind means the previous run did not reach its clean exit, even when the lock is unreadable.
void RecordStore::read_previous_lock() {
  const fs::path lock_path = root_ / kRunningLockName;
  if (!path_exists(lock_path)) return;
  crashed_ = true;
  const auto text = read_file_text(lock_path);
  if (!text) return;
  if (const auto lock = parse_running_lock(*text)) previous_open_id_ = lock->open_record_id;
}

// A lock that cannot be written only costs the crash report of this run, so the failure is not passed on.
void RecordStore::write_running_lock() const {
  const RunningLock lock{static_cast<int64_t>(::getpid()), open_record_id_, started_unix_ms_};
  write_text_atomic(root_ / kRunningLockName, running_lock_text(lock));
}

bool RecordStore::put_record(const std::string& id, const CaptureRecord& record) {
  const auto folder = record_dir(id);
  if (!folder) return false;
  CaptureRecord stored = record;
  stored.id = id;
  stored.app_json = compact_app_json(record.app_json);
  auto listed = find_listed(id);
  if (listed != records_.end()) stored.created_unix_ms = listed->created_unix_ms;

  if (!write_text_atomic(*folder / kMetaFileName, record_meta_text(stored))) return false;

  if (listed != records_.end()) {
    *listed = std::move(stored);
  } else {
    records_.push_back(std::move(stored));
  }
  prune();
  return true;
}

void RecordStore::prune() {
  while (records_.size() > static_cast<size_t>(max_records_)) {
    auto oldest = records_.end();
    for (auto candidate = records_.begin(); candidate != records_.end(); ++candidate) {
      if (candidate->id == open_record_id_) continue;
      if (oldest == records_.end() || candidate->created_unix_ms < oldest->created_unix_ms) oldest = candidate;
    }
    if (oldest == records_.end()) return;
    remove_record_folder(root_ / oldest->id);
    records_.erase(oldest);
  }
}

bool RecordStore::mark_saved(const std::string& id, int64_t now_unix_ms) {
  const auto listed = find_listed(id);
  if (listed == records_.end()) return false;
  CaptureRecord record = *listed;
  record.saved = true;
  record.last_modified_unix_ms = now_unix_ms;
  return put_record(id, record);
}

void RecordStore::set_open_record(const std::string& id) {
  open_record_id_ = id;
  write_running_lock();
}

void RecordStore::clear(bool keep_open) {
  if (!keep_open && !open_record_id_.empty()) {
    open_record_id_.clear();
    write_running_lock();
  }
  // Record folders only, listed or not: what else lies in the root was logged at open and stays.
  for (const fs::directory_entry& entry : list_directory(root_)) {
    if (!is_record_folder(entry)) continue;
    if (open_record_id_.empty() || entry.path().filename().string() != open_record_id_) {
      remove_record_folder(entry.path());
    }
  }
  std::erase_if(records_, [this](const CaptureRecord& record) { return record.id != open_record_id_; });
}

void RecordStore::remove_running_lock() {
  std::error_code error;
  fs::remove(root_ / kRunningLockName, error);
}

std::optional<std::string> RecordStore::recovery_candidate() const {
  if (!crashed_) return std::nullopt;
  if (const auto previous = find_listed(previous_open_id_); previous != records_.end() && !previous->saved) {
    return previous->id;
  }
  auto latest = records_.end();
  for (auto record = records_.begin(); record != records_.end(); ++record) {
    if (record->saved) continue;
    if (latest == records_.end() || record->last_modified_unix_ms > latest->last_modified_unix_ms) latest = record;
  }
  if (latest == records_.end()) return std::nullopt;
  return latest->id;
}

std::vector<CaptureRecord> RecordStore::list_records() const {
  std::vector<CaptureRecord> newest_first = records_;
  std::stable_sort(newest_first.begin(), newest_first.end(), [](const CaptureRecord& a, const CaptureRecord& b) {
    return a.created_unix_ms > b.created_unix_ms;
  });
  return newest_first;
}

std::optional<CaptureRecord> RecordStore::find_record(const std::string& id) const {
  const auto listed = find_listed(id);
  if (listed == records_.end()) return std::nullopt;
  return *listed;
}

bool RecordStore::ensure_record_dir(const std::string& id) const {
  const auto folder = record_dir(id);
  return folder && ensure_directory(*folder);
}

std::optional<fs::path> RecordStore::record_file_path(const std::string& id, const std::string& name) const {
  const auto folder = record_dir(id);
  if (!folder || !is_single_path_component(name)) return std::nullopt;
  return *folder / name;
}

bool RecordStore::write_record_file(const std::string& id, const std::string& name,
                                    std::span<const uint8_t> bytes) const {
  const auto path = record_file_path(id, name);
  return path && ensure_directory(path->parent_path()) && write_bytes_atomic(*path, bytes);
}

std::optional<std::vector<uint8_t>> RecordStore::read_record_file(const std::string& id,
                                                                  const std::string& name) const {
  const auto path = record_file_path(id, name);
  if (!path) return std::nullopt;
  return read_file_bytes(*path);
}

std::optional<std::string> RecordStore::set_aside_record_file(const std::string& id, const std::string& name) const {
  const auto path = record_file_path(id, name);
  if (!path) return std::nullopt;
  const std::string stem = path->stem().string();
  const std::string extension = path->extension().string();
  constexpr int kMostTries = 100;
  for (int number = 1; number <= kMostTries; ++number) {
    const std::string aside =
        stem + ".unreadable" + (number == 1 ? std::string() : "-" + std::to_string(number)) + extension;
    // RENAME_NOREPLACE: a file set aside before, or anything else of that name, is never written over.
    if (::renameat2(AT_FDCWD, path->c_str(), AT_FDCWD, (path->parent_path() / aside).c_str(), RENAME_NOREPLACE) ==
        0) {
      return aside;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<fs::path> RecordStore::record_dir(const std::string& id) const {
  if (!is_record_id(id)) return std::nullopt;
  return root_ / id;
}

std::vector<CaptureRecord>::iterator RecordStore::find_listed(const std::string& id) {
  return std::find_if(records_.begin(), records_.end(), [&id](const CaptureRecord& record) { return record.id == id; });
}

std::vector<CaptureRecord>::const_iterator RecordStore::find_listed(const std::string& id) const {
  return std::find_if(records_.begin(), records_.end(), [&id](const CaptureRecord& record) { return record.id == id; });
}

}  // namespace vantle::annotation
