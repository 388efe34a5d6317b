// Reading and writing "meta.json" and "running.lock". Parsing never throws: a file that does not read as
// what it should be comes back as none, and the caller decides what that means.
#include "annotation/store/capture_record.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "annotation/json/bounded_json.h"

namespace vantle::annotation {

namespace {

using nlohmann::json;

constexpr int64_t kFormatVersion = 1;

std::optional<int64_t> integer_member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_unsigned()) {
    const auto value = found->get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(value);
  }
  if (found->is_number_integer()) return found->get<int64_t>();
  return std::nullopt;
}

// Invalid UTF-8 in a string becomes U+FFFD rather than an exception; callers keep such text out of ids.
std::string indented_text(const json& value) {
  return value.dump(2, ' ', false, json::error_handler_t::replace);
}

std::string compact_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string compact_app_json(std::string_view app_json) {
  const json value = parse_bounded_json(app_json);
  if (!value.is_object()) return "{}";
  return compact_text(value);
}

std::optional<CaptureRecord> parse_record_meta(std::string_view text) {
  const json meta = parse_bounded_json(text);
  if (!meta.is_object()) return std::nullopt;
  if (integer_member(meta, "format_version") != kFormatVersion) return std::nullopt;
  const auto id = meta.find("id");
  if (id == meta.end() || !id->is_string()) return std::nullopt;

  CaptureRecord record;
  record.id = id->get<std::string>();
  record.created_unix_ms = integer_member(meta, "created_unix_ms").value_or(0);
  record.last_modified_unix_ms = integer_member(meta, "last_modified_unix_ms").value_or(0);
  const auto saved = meta.find("saved");
  record.saved = saved != meta.end() && saved->is_boolean() && saved->get<bool>();
  const auto app = meta.find("app");
  record.app_json = (app != meta.end() && app->is_object()) ? compact_text(*app) : "{}";
  return record;
}

std::string record_meta_text(const CaptureRecord& record) {
  json app = parse_bounded_json(record.app_json);
  if (!app.is_object()) app = json::object();
  const json meta = {
      {"app", std::move(app)},
      {"created_unix_ms", record.created_unix_ms},
      {"format_version", kFormatVersion},
      {"id", record.id},
      {"last_modified_unix_ms", record.last_modified_unix_ms},
      {"saved", record.saved},
  };
  return indented_text(meta);
}

std::optional<RunningLock> parse_running_lock(std::string_view text) {
  const json lock_json = parse_bounded_json(text);
  if (!lock_json.is_object()) return std::nullopt;
  RunningLock lock;
  lock.pid = integer_member(lock_json, "pid").value_or(0);
  lock.started_unix_ms = integer_member(lock_json, "started_unix_ms").value_or(0);
  const auto open_id = lock_json.find("open_record_id");
  if (open_id != lock_json.end() && open_id->is_string()) lock.open_record_id = open_id->get<std::string>();
  return lock;
}

std::string running_lock_text(const RunningLock& lock) {
  const json lock_json = {
      {"format_version", kFormatVersion},
      {"open_record_id", lock.open_record_id},
      {"pid", lock.pid},
      {"started_unix_ms", lock.started_unix_ms},
  };
  return indented_text(lock_json);
}

}  // namespace vantle::annotation
