// The two files the store owns: the exact text written for "meta.json" and "running.lock", and what reading
// accepts and rejects.
#include "annotation/store/capture_record.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle::annotation {
namespace {

// Pins down the JSON text of the store's two files and how tolerant their readers are. Written
// text is compared byte for byte or parsed back, so key order and indentation are part of the
// contract. The readers differ in strictness: record metadata needs a supported version and a
// string id, while the running lock needs only to be an object. In both, a member of the wrong
// type falls back to an empty value instead of failing the whole file.
TEST(CaptureRecordTest, MetaTextHasSortedKeysTwoSpaceIndentAndNoFinalNewline) {
  CaptureRecord record;
  record.id = "0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5D";
  record.created_unix_ms = 1700000000000;
  record.last_modified_unix_ms = 1700000000500;
  record.saved = true;
  record.app_json = R"({"zoom":2,"display":{"name":"DP-1","scale":1.5}})";
  const std::string expected =
      "{\n"
      "  \"app\": {\n"
      "    \"display\": {\n"
      "      \"name\": \"DP-1\",\n"
      "      \"scale\": 1.5\n"
      "    },\n"
      "    \"zoom\": 2\n"
      "  },\n"
      "  \"created_unix_ms\": 1700000000000,\n"
      "  \"format_version\": 1,\n"
      "  \"id\": \"0C5E2B1A-3D4F-4A6B-8C9D-0E1F2A3B4C5D\",\n"
      "  \"last_modified_unix_ms\": 1700000000500,\n"
      "  \"saved\": true\n"
      "}";
  EXPECT_EQ(record_meta_text(record), expected);
}

TEST(CaptureRecordTest, MetaTextStoresAnEmptyObjectForAppTextThatIsNotAnObject) {
  // None of these makes the write fail: the record is still written, and only its app part is
  // replaced.
  const char* cases[] = {
      "",                 // nothing given
      "[1,2]",            // an array
      "\"text\"",         // a string
      "{\"a\":1",         // cut short
      "{/*c*/\"a\":1}",   // comments are not JSON
  };
  for (const char* app_json : cases) {
    SCOPED_TRACE(app_json);
    CaptureRecord record;
    record.id = "r";
    record.app_json = app_json;
    // The comma belongs to the match: "app" sorts first, so other members always follow it.
    EXPECT_NE(record_meta_text(record).find("\"app\": {},"), std::string::npos);
  }
}

TEST(CaptureRecordTest, MetaTextReadsBackAsTheSameRecord) {
  CaptureRecord record;
  record.id = "r1";
  // A negative time, before 1970, has to survive the round trip as well.
  record.created_unix_ms = -5;
  record.last_modified_unix_ms = 9007199254740993;  // beyond a double's exact integers
  record.saved = false;
  record.app_json = R"({"b":[1,{"c":null}],"a":"\u00e9"})";
  const auto parsed = parse_record_meta(record_meta_text(record));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->id, "r1");
  EXPECT_EQ(parsed->created_unix_ms, -5);
  // The value is 2^53 + 1. Passing through a double would turn it into 9007199254740992, so this
  // fails if the number is not kept as an integer.
  EXPECT_EQ(parsed->last_modified_unix_ms, 9007199254740993);
  EXPECT_FALSE(parsed->saved);
  EXPECT_EQ(parsed->app_json, "{\"a\":\"\xC3\xA9\",\"b\":[1,{\"c\":null}]}");
}

TEST(CaptureRecordTest, ParseRecordMetaRejectsAnythingButAVersionOneObjectWithAStringId) {
  // The first row is the accepted minimum, and the rows after it change or break it. A version of
  // 1.0 is refused although it equals 1 as a number, because the type is checked too.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {R"({"format_version":1,"id":"a"})", true},                 // the least a record needs
      {R"({"format_version":2,"id":"a"})", false},                // a later version
      {R"({"format_version":1.0,"id":"a"})", false},              // a version that is not an integer
      {R"({"format_version":"1","id":"a"})", false},              // a version as text
      {R"({"id":"a"})", false},                                   // no version
      {R"({"format_version":1,"id":7})", false},                  // a numeric id
      {R"({"format_version":1})", false},                         // no id
      {R"([{"format_version":1,"id":"a"}])", false},              // not an object
      {R"({"format_version":1,"id":"a"} // note)", false},        // a comment
      {R"({"format_version":1,"id":"a")", false},                 // cut short
      {"", false},                                                // empty file
      {"{\"format_version\":1,\"id\":\"\xFF\"}", false},          // invalid UTF-8
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parse_record_meta(row.text).has_value(), row.valid);
  }
}

TEST(CaptureRecordTest, ParseRecordMetaDefaultsMistypedMembers) {
  const auto record = parse_record_meta(
      R"({"format_version":1,"id":"a","created_unix_ms":1.5,"last_modified_unix_ms":"7","saved":1,"app":[1]})");
  ASSERT_TRUE(record.has_value());
  // Values are not converted: 1.5 is not cut to 1, the text "7" below does not become 7, and the
  // number 1 does not count as true for saved.
  EXPECT_EQ(record->created_unix_ms, 0);
  EXPECT_EQ(record->last_modified_unix_ms, 0);
  EXPECT_FALSE(record->saved);
  EXPECT_EQ(record->app_json, "{}");
}

// 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but lies above the
// signed maximum of 9223372036854775807. It gives 0, where a plain cast would wrap it to -1, and
// the rest of the record stays usable.
TEST(CaptureRecordTest, ParseRecordMetaTreatsAnIntegerBeyondSixtyFourBitsAsMissing) {
  const auto record =
      parse_record_meta(R"({"format_version":1,"id":"a","created_unix_ms":18446744073709551615})");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->created_unix_ms, 0);
}

TEST(CaptureRecordTest, ParseRecordMetaRejectsNestingTooDeepToWriteBackSafely) {
  // The brackets are balanced, so the text is well-formed JSON and only its depth of 100000 arrays
  // can be the reason for refusal.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto record = parse_record_meta(R"({"format_version":1,"id":"a","app":{"x":)" + deep + "}}");
  // The whole record is refused here, unlike an app value of the wrong type, which is only
  // replaced by an empty object.
  EXPECT_FALSE(record.has_value());
}

TEST(CaptureRecordTest, RunningLockTextHasSortedKeys) {
  // The values are given by position: process id, open record id, start time. The text below lists
  // them by key instead, and adds a format version that the struct is not given.
  const RunningLock lock{4242, "rec-1", 1700000000000};
  EXPECT_EQ(running_lock_text(lock),
            "{\n"
            "  \"format_version\": 1,\n"
            "  \"open_record_id\": \"rec-1\",\n"
            "  \"pid\": 4242,\n"
            "  \"started_unix_ms\": 1700000000000\n"
            "}");
}

TEST(CaptureRecordTest, ParseRunningLockNeedsOnlyAnObject) {
  const struct {
    const char* text;
    bool valid;
    int64_t pid;
    const char* open_record_id;
  } cases[] = {
      {R"({"format_version":1,"open_record_id":"x","pid":12,"started_unix_ms":5})", true, 12, "x"},  // complete
      {R"({"format_version":9,"open_record_id":"x"})", true, 0, "x"},  // the version is not examined
      {R"({"open_record_id":3,"pid":"12"})", true, 0, ""},             // mistyped members take empty values
      {"{}", true, 0, ""},                                             // an empty object
      {"not json", false, 0, ""},                                      // text
      {"[]", false, 0, ""},                                            // an array
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const auto lock = parse_running_lock(row.text);
    // Has to stop the test on a mismatch, because the lines below read the lock's members.
    ASSERT_EQ(lock.has_value(), row.valid);
    // A rejected text has no lock to compare, so the pid and id in its row are only fillers.
    if (!lock) continue;
    // The text "12" in the mistyped row gives 0, so digits in a string are not read as a number.
    EXPECT_EQ(lock->pid, row.pid);
    EXPECT_EQ(lock->open_record_id, row.open_record_id);
  }
}

}  // namespace
}  // namespace vantle::annotation
