// One capture record and the running marker, and their two files: "meta.json" in each record folder and
// "running.lock" in the store's root. Both are written with sorted keys and a two-space indent, no final newline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantle::annotation {

struct CaptureRecord {
  std::string id;
  int64_t created_unix_ms = 0;
  int64_t last_modified_unix_ms = 0;
  bool saved = false;
  std::string app_json = "{}";  // the application's metadata object, compact
};

struct RunningLock {
  int64_t pid = 0;
  std::string open_record_id;  // empty when no record is open
  int64_t started_unix_ms = 0;
};

// The application's metadata as compact JSON text: the object itself, or "{}" for anything that is not a
// strict JSON object.
std::string compact_app_json(std::string_view app_json);

// None when the text is not a strict JSON object with "format_version" the integer 1 and a string "id".
std::optional<CaptureRecord> parse_record_meta(std::string_view text);
std::string record_meta_text(const CaptureRecord& record);

// None only when the text is not a JSON object; missing or mistyped members take their empty values.
std::optional<RunningLock> parse_running_lock(std::string_view text);
std::string running_lock_text(const RunningLock& lock);

}  // namespace vantle::annotation
