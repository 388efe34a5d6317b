// The "app" object the store writes into each record and reads back, and the list rows made from listing
// objects: pure functions, tested by tables.
#include "RecentCapture.h"
#include "RecentsStore.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Checks both directions of a record's "app" data without a store or a data folder. Written text
// is compared byte for byte, so member order and spacing count, and is then parsed by Qt. For
// reading, appObject picks the object out of the record, appInfo turns its members into typed
// values, and RecentCapture::fromRecord makes the list row. Members of a wrong type fall back to
// defaults, but a bad id or creation time means no row at all.
struct AppJSONCase {
    const char *name;
    bool hasAnnotations;
    // Without a value both "width" and "height" are missing from the text.
    std::optional<QSize> size;
    // Bytes, not a QString, because a file name on Linux need not be valid UTF-8.
    std::optional<QByteArray> sourcePath;
    QByteArray expected;
};

// In the raw strings a backslash stands for itself: the expected \n is two characters, while the
// path beside it holds a real line break. The bytes C0 AF spell a slash in two bytes where one is
// enough, which strict UTF-8 forbids.
const AppJSONCase appJSONCases[] = {
    // A fresh capture whose size is not known yet.
    {"bare", false, std::nullopt, std::nullopt, R"({"has_annotations":false})"},
    {"size", false, QSize(1440, 900), std::nullopt, R"({"has_annotations":false,"width":1440,"height":900})"},
    {"annotated", true, QSize(2, 1), std::nullopt, R"({"has_annotations":true,"width":2,"height":1})"},
    // Slashes stay as they are; quote and backslash are escaped; UTF-8 passes unchanged.
    {"escaped path", false, QSize(3, 4), QByteArray("/home/é/a \"b\"\\c.png"),
     "{\"has_annotations\":false,\"width\":3,\"height\":4,\"source_path\":\"/home/\xc3\xa9/a \\\"b\\\"\\\\c.png\"}"},
    {"control characters", false, std::nullopt, QByteArray("/a\nb\tc\x01.png"),
     R"({"has_annotations":false,"source_path":"/a\nb\tc\u0001.png"})"},
    // A file name whose bytes are not UTF-8 cannot be a JSON string: left out.
    {"invalid UTF-8", false, QSize(5, 6), QByteArray("/tmp/\xff\xfe.png"),
     R"({"has_annotations":false,"width":5,"height":6})"},
    {"overlong encoding", false, std::nullopt, QByteArray("/tmp/\xc0\xaf.png"), R"({"has_annotations":false})"},
};

}

TEST(RecentsMetadataTest, appJSONWritesMembersInOrderWithoutSpaces)
{
    for (const AppJSONCase &row : appJSONCases) {
        SCOPED_TRACE(row.name);
        const QByteArray text = RecentsStore::appJSON(row.hasAnnotations, row.size, row.sourcePath);
        EXPECT_EQ(text, row.expected);
        // Whatever it holds, the text must be one JSON object the engine and Qt can read back.
        EXPECT_TRUE(QJsonDocument::fromJson(text).isObject());
    }
}

// What appJSON escapes, a JSON parser must undo: the path holds a two-byte letter, quotes, a
// backslash and a line break, and has to come back unchanged.
TEST(RecentsMetadataTest, appJSONPathReadsBackAsTheSamePath)
{
    const QByteArray path = "/home/é/a \"b\"\\c\n.png";
    const QJsonObject app = QJsonDocument::fromJson(RecentsStore::appJSON(false, std::nullopt, path)).object();
    EXPECT_EQ(RecentsStore::appInfo(app).sourcePath, QString::fromUtf8(path));
}

TEST(RecentsMetadataTest, appObjectAcceptsAnObjectOrItsTextAndNothingElse)
{
    const QJsonObject app{{"has_annotations", true}, {"width", 7}};
    const struct {
        const char *name;
        QJsonValue value;
        QJsonObject expected;
    } cases[] = {
        {"object", app, app},
        {"text of an object", QString(R"({"has_annotations":true,"width":7})"), app},
        {"text of an array", QString("[1,2]"), {}},
        {"garbage text", QString("{not json"), {}},
        {"number", 42, {}},
        {"missing", QJsonValue(QJsonValue::Undefined), {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QJsonObject record{{"id", "A"}};
        // The "missing" case leaves the member out of the record altogether, which differs from a
        // null member.
        if (!row.value.isUndefined())
            record.insert("app", row.value);
        EXPECT_EQ(RecentsStore::appObject(record), row.expected);
    }
}

TEST(RecentsMetadataTest, mistypedAppMembersReadAsDefaults)
{
    // Nothing is converted: the text "10" is not read as 10, true not as 1, and 5 not as a path.
    const RecentsStore::AppInfo info = RecentsStore::appInfo(
        QJsonObject{{"has_annotations", "yes"}, {"width", "10"}, {"height", true}, {"source_path", 5}});
    EXPECT_FALSE(info.hasAnnotations);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 0);
    EXPECT_FALSE(info.sourcePath);
}

TEST(RecentsMetadataTest, recentCaptureFromRecord)
{
    // JSON numbers are doubles here, exact for whole numbers up to 2^53, so the milliseconds must
    // come back to the last digit.
    const QJsonObject full{{"id", "ABC"},
                           {"created_unix_ms", 1767225600500.0},
                           {"saved", true},
                           {"app", QJsonObject{{"has_annotations", true}, {"width", 1440}, {"height", 900}}}};
    const std::optional<RecentCapture> capture = RecentCapture::fromRecord(full);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->id, "ABC");
    EXPECT_EQ(capture->takenAt.toMSecsSinceEpoch(), 1767225600500);
    EXPECT_TRUE(capture->saved);
    EXPECT_TRUE(capture->edited);
    EXPECT_EQ(capture->width, 1440);
    EXPECT_EQ(capture->height, 900);

    // A creation time of 0 is a valid time, not a missing one. The text "true" does not count as
    // the boolean, and without "app" the size reads as 0.
    const std::optional<RecentCapture> sparse =
        RecentCapture::fromRecord(QJsonObject{{"id", "B"}, {"created_unix_ms", 0}, {"saved", "true"}});
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->saved);
    EXPECT_FALSE(sparse->edited);
    EXPECT_EQ(sparse->width, 0);
}

TEST(RecentsMetadataTest, recordWithoutIdOrCreationTimeIsSkipped)
{
    // 1e300 is a valid JSON number but far beyond a 64-bit integer, and in C++ such a conversion
    // is undefined; the range has to be checked first.
    const struct {
        const char *name;
        QJsonObject record;
    } cases[] = {
        {"no id", QJsonObject{{"created_unix_ms", 1}}},
        {"id not a string", QJsonObject{{"id", 5}, {"created_unix_ms", 1}}},
        {"no creation time", QJsonObject{{"id", "A"}}},
        {"creation time as text", QJsonObject{{"id", "A"}, {"created_unix_ms", "1"}}},
        {"creation time out of range", QJsonObject{{"id", "A"}, {"created_unix_ms", 1e300}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(RecentCapture::fromRecord(row.record));
    }
}
