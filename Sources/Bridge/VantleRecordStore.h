/* The store of recent captures, as the application reaches it: one folder per capture record under
 * $XDG_DATA_HOME/<folder>/recents, and a running marker that lets the next start detect a crash and offer the
 * capture that was open. Every call for one store comes from one serial queue. The handle must be valid and
 * every string non-null (app_json of vantle_store_put_record may be null); strings are UTF-8 and
 * NUL-terminated. Returned buffers are released with vantle_free. */
#ifndef VANTLE_RECORD_STORE_H
#define VANTLE_RECORD_STORE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VantleRecordStoreHandle *VantleRecordStore;

/* Opens the store in the named data folder, keeping at most limit records (10 when limit is not above 0).
 * Null when no data folder can be found or the store's folder cannot be created. */
VantleRecordStore vantle_store_open(const char *folder, int64_t now_ms, int32_t limit);
/* Releases the handle; the running marker stays, as for a crash. */
void vantle_store_close(VantleRecordStore store);

/* Record ids are the text of a UUID (8-4-4-4-12 hexadecimal digits): no record, folder or file is made, read or
 * listed under another id, and the store never removes a folder of another name. */
/* True when the record's folder exists afterwards. */
bool vantle_store_ensure_record_dir(VantleRecordStore store, const char *id);
/* The path of a file in the record's folder; null when id is not a record id or name not a single path
 * component. */
char *vantle_store_record_file_path(VantleRecordStore store, const char *id, const char *name);
/* Creates the record's folder, then replaces the file atomically; false leaves the old file as it was. */
bool vantle_store_write_file(VantleRecordStore store, const char *id, const char *name, const uint8_t *bytes,
                             size_t length);
/* Encodes the premultiplied BGRA pixels (rows of stride bytes) as PNG and writes them as vantle_store_write_file
 * does, so the record's image is private like the rest of the store; false when the pixels cannot be encoded or
 * the file not written. */
bool vantle_store_write_png(VantleRecordStore store, const char *id, const char *name, const uint8_t *bgra,
                            int32_t width, int32_t height, int32_t stride);
/* The whole file, its length through out_len (optional); null when it cannot be read. An empty file gives a
 * one-byte buffer and the length 0. */
uint8_t *vantle_store_read_file(VantleRecordStore store, const char *id, const char *name, size_t *out_len);

/* Renames a record file that cannot be read beside itself, to a name that says so and that no file has
 * ("scene.json" becomes "scene.unreadable.json", or "scene.unreadable-2.json" and so on), so that the next write of
 * the file keeps its bytes. The new name (owned), or null when the file is not there or could not be moved. */
char *vantle_store_set_aside_file(VantleRecordStore store, const char *id, const char *name);

/* Writes the record's "meta.json" (its folder must exist); a record put before keeps its first creation time.
 * app_json is the application's metadata object; null or anything but an object stores {}. */
bool vantle_store_put_record(VantleRecordStore store, const char *id, int64_t created_unix_ms,
                             int64_t last_modified_unix_ms, bool saved, const char *app_json);
bool vantle_store_mark_saved(VantleRecordStore store, const char *id, int64_t now_ms);
/* The record open in the editor, "" for none; it is never pruned and is offered back after a crash. */
void vantle_store_set_open_record(VantleRecordStore store, const char *id);
/* Removes every record, or every record but the open one when keep_open is true. */
void vantle_store_clear(VantleRecordStore store, bool keep_open);
/* The clean-exit call: the next start reports no crash. */
void vantle_store_remove_running_lock(VantleRecordStore store);

/* After a crash, the id of the capture to offer back, copied into buf (at most capacity - 1 bytes, then NULs);
 * false when capacity is not above 0 or there is nothing to offer. */
bool vantle_store_get_recovery_candidate(VantleRecordStore store, char *buf, int32_t capacity);
/* A JSON array of the records' "meta.json" objects, newest first. */
char *vantle_store_list_records_json(VantleRecordStore store);

#ifdef __cplusplus
}
#endif

#endif
