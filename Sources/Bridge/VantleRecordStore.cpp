// The record-store functions of the interface over the engine's RecordStore. Every function catches what the
// engine may throw (only allocation failures) and reports it as its failure result.
#include "Sources/Bridge/VantleRecordStore.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Sources/Bridge/VantleBoundary.h"
#include "annotation/image/image_encode.h"
#include "annotation/store/capture_record.h"
#include "annotation/store/record_store.h"
#include "annotation/store/store_files.h"

// Wraps the engine's store so that C callers see only an opaque pointer. The caller owns it from
// vantle_store_open to vantle_store_close.
struct VantleRecordStoreHandle {
  vantle::annotation::RecordStore store;
};

namespace {

using vantle::annotation::CaptureRecord;
using vantle::annotation::RecordStore;
using vantle::bridge::guarded;

constexpr const char* kRecordsFolderName = "recents";

// A buffer from the C allocator holding the bytes and one more byte, so that text is NUL-terminated and an
// empty result is still a valid pointer.
char* copy_to_buffer(const void* bytes, size_t length) {
  // The extra byte also means malloc is never asked for zero bytes, so a null here can only mean
  // that the allocation failed.
  auto* buffer = static_cast<char*>(std::malloc(length + 1));
  if (buffer == nullptr) return nullptr;
  // An empty vector may have a null data pointer, which memcpy must not be given even for a length
  // of 0.
  if (length > 0) std::memcpy(buffer, bytes, length);
  buffer[length] = '\0';
  return buffer;
}

// Takes the length from the string itself, so a NUL inside the text does not cut the copy short.
char* copy_to_buffer(const std::string& text) { return copy_to_buffer(text.data(), text.size()); }

}  // namespace

// Works in two steps that can each end in null: finding the data folder, then opening the store in
// its subfolder. Only when both succeed is the store moved into a heap handle.
extern "C" VantleRecordStore vantle_store_open(const char* folder, int64_t now_ms, int32_t limit) {
  return guarded<VantleRecordStore>(nullptr, [&]() -> VantleRecordStore {
    const auto data_folder = vantle::annotation::app_support_dir(folder);
    if (!data_folder) return nullptr;
    auto store = RecordStore::open(*data_folder / kRecordsFolderName, now_ms, limit);
    if (!store) return nullptr;
    return new VantleRecordStoreHandle{std::move(*store)};
  });
}

// Deleting null does nothing. For a clean exit, vantle_store_remove_running_lock has to be called
// before this, since it needs the live handle.
extern "C" void vantle_store_close(VantleRecordStore store) { delete store; }

extern "C" bool vantle_store_ensure_record_dir(VantleRecordStore store, const char* id) {
  return guarded(false, [&] { return store->store.ensure_record_dir(id); });
}

extern "C" char* vantle_store_set_aside_file(VantleRecordStore store, const char* id, const char* name) {
  return guarded<char*>(nullptr, [&]() -> char* {
    const auto aside = store->store.set_aside_record_file(id, name);
    return aside ? copy_to_buffer(*aside) : nullptr;
  });
}

// The path text is a temporary string, so its bytes are copied into a buffer the caller owns
// before it goes away.
extern "C" char* vantle_store_record_file_path(VantleRecordStore store, const char* id, const char* name) {
  return guarded<char*>(nullptr, [&]() -> char* {
    const auto path = store->store.record_file_path(id, name);
    return path ? copy_to_buffer(path->string()) : nullptr;
  });
}

extern "C" bool vantle_store_write_file(VantleRecordStore store, const char* id, const char* name,
                                        const uint8_t* bytes, size_t length) {
  return guarded(false, [&] {
    // Null bytes are accepted only with length 0, which writes an empty file; with any other
    // length the span would be read through a null pointer.
    if (bytes == nullptr && length > 0) return false;
    return store->store.write_record_file(id, name, std::span<const uint8_t>(bytes, length));
  });
}

// Encoding comes first, so when it fails the store is not touched and an earlier file of that name
// stays.
extern "C" bool vantle_store_write_png(VantleRecordStore store, const char* id, const char* name, const uint8_t* bgra,
                                       int32_t width, int32_t height, int32_t stride) {
  return guarded(false, [&] {
    const auto png = vantle::annotation::encode_png(bgra, width, height, stride);
    return png && store->store.write_record_file(id, name, *png);
  });
}

extern "C" uint8_t* vantle_store_read_file(VantleRecordStore store, const char* id, const char* name,
                                           size_t* out_len) {
  // Set first so that every failure reports length 0. An empty file reports 0 as well, so callers
  // must tell the two apart by the returned pointer.
  if (out_len != nullptr) *out_len = 0;
  return guarded<uint8_t*>(nullptr, [&]() -> uint8_t* {
    const auto bytes = store->store.read_record_file(id, name);
    if (!bytes) return nullptr;
    // The added NUL is not counted in out_len: a file of 5 bytes gives a 6-byte buffer and the
    // length 5.
    auto* buffer = reinterpret_cast<uint8_t*>(copy_to_buffer(bytes->data(), bytes->size()));
    if (buffer != nullptr && out_len != nullptr) *out_len = bytes->size();
    return buffer;
  });
}

extern "C" bool vantle_store_put_record(VantleRecordStore store, const char* id, int64_t created_unix_ms,
                                        int64_t last_modified_unix_ms, bool saved, const char* app_json) {
  return guarded(false, [&] {
    CaptureRecord record;
    record.id = id;
    record.created_unix_ms = created_unix_ms;
    record.last_modified_unix_ms = last_modified_unix_ms;
    record.saved = saved;
    // Building a std::string from a null pointer is undefined, so null is replaced by an empty
    // JSON object first.
    record.app_json = app_json != nullptr ? app_json : "{}";
    return store->store.put_record(id, record);
  });
}

extern "C" bool vantle_store_mark_saved(VantleRecordStore store, const char* id, int64_t now_ms) {
  return guarded(false, [&] { return store->store.mark_saved(id, now_ms); });
}

// Returns nothing, so a caller gets no sign when the engine throws; the same holds for clearing
// and for removing the lock.
extern "C" void vantle_store_set_open_record(VantleRecordStore store, const char* id) {
  guarded([&] { store->store.set_open_record(id); });
}

extern "C" void vantle_store_clear(VantleRecordStore store, bool keep_open) {
  guarded([&] { store->store.clear(keep_open); });
}

extern "C" void vantle_store_remove_running_lock(VantleRecordStore store) {
  guarded([&] { store->store.remove_running_lock(); });
}

extern "C" bool vantle_store_get_recovery_candidate(VantleRecordStore store, char* buf, int32_t capacity) {
  // Checked before the subtraction below: a capacity of 0 would turn into a huge size_t when
  // capacity - 1 is converted.
  if (capacity <= 0) return false;
  return guarded(false, [&] {
    const auto candidate = store->store.recovery_candidate();
    if (!candidate) return false;
    // strncpy fills the rest of the buffer with NULs, which callers may rely on.
    std::strncpy(buf, candidate->c_str(), static_cast<size_t>(capacity) - 1);
    // strncpy adds no NUL when the text fills its limit. A 36-character id needs a capacity of 37:
    // bytes 0 to 35 come from the copy and byte 36 from here. A smaller buffer gets a shortened
    // id.
    buf[capacity - 1] = '\0';
    return true;
  });
}

// Joins the metadata text of the records in the order list_records gives them.
extern "C" char* vantle_store_list_records_json(VantleRecordStore store) {
  return guarded<char*>(nullptr, [&]() -> char* {
    std::string json = "[";
    bool first = true;
    for (const CaptureRecord& record : store->store.list_records()) {
      // The comma goes before each record but the first, so no records give [] and two give [a,b]
      // without a trailing comma.
      if (!first) json += ",";
      json += vantle::annotation::record_meta_text(record);
      first = false;
    }
    json += "]";
    return copy_to_buffer(json);
  });
}
