// The typed view of the settings store and its change signal, on the in-memory double.
#include "platform/MemorySettingsStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using vantle::platform::MemorySettingsStore;
using vantle::platform::SettingsStore;

namespace {

// One stored JSON value and what the four typed accessors must make of it. The data column is
// optional because empty bytes are a valid reading and must stay apart from "not data".
struct TypedReading {
    const char *name;
    QJsonValue stored;
    QVariant object;
    qint64 integer;
    QString string;
    std::optional<QByteArray> data;
};

const TypedReading typedReadings[] = {
    // A Boolean reads as a Boolean object and as 0 or 1.
    {"boolean", QJsonValue(true), QVariant(true), 1, QString(), std::nullopt},
    // A whole number keeps its integer type.
    {"integer", QJsonValue(qint64(10)), QVariant(qint64(10)), 10, QString(), std::nullopt},
    // A fraction is a double; as an integer it reads as its whole part.
    {"double", QJsonValue(2.5), QVariant(2.5), 2, QString(), std::nullopt},
    // A string that holds a number also reads as that integer.
    {"numeric string", QJsonValue(QStringLiteral("7")), QVariant(QStringLiteral("7")), 7, QStringLiteral("7"),
     std::nullopt},
    // Any other string reads as 0.
    {"string", QJsonValue(QStringLiteral("png")), QVariant(QStringLiteral("png")), 0, QStringLiteral("png"),
     std::nullopt},
    // Data is an object holding base64 text and reads back as bytes.
    {"data", SettingsStore::dataValue(QByteArray("\x00\xff{", 3)), QVariant(QByteArray("\x00\xff{", 3)), 0, QString(),
     QByteArray("\x00\xff{", 3)},
};

}

TEST(SettingsStore, readsEachStoredTypeThroughEachAccessor)
{
    for (const TypedReading &row : typedReadings) {
        SCOPED_TRACE(row.name);
        MemorySettingsStore store;
        // Defaults are handed over as raw JSON, so one call can place any row's value, the
        // fraction included, and the accessors read it as they would a stored one.
        store.registerDefaults(QJsonObject{{"key", row.stored}});
        EXPECT_EQ(store.object("key"), row.object);
        // QVariant compares numbers across types, so an integer 10 equals a double 10.0. The type
        // id is checked separately to catch a value that came back in the wrong type.
        EXPECT_EQ(store.object("key").typeId(), row.object.typeId());
        EXPECT_EQ(store.integer("key"), row.integer);
        // A null and an empty QString compare equal, so this does not tell them apart; the test of
        // the absent key asks isNull for that.
        EXPECT_EQ(store.string("key"), row.string);
        EXPECT_EQ(store.data("key"), row.data);
    }
}

TEST(SettingsStore, absentKeyReadsAsNothing)
{
    MemorySettingsStore store;
    EXPECT_FALSE(store.object("missing").isValid());
    EXPECT_EQ(store.integer("missing"), 0);
    EXPECT_TRUE(store.string("missing").isNull());
    EXPECT_FALSE(store.data("missing"));
    EXPECT_FALSE(store.contains("missing"));
}

TEST(SettingsStore, emptyDataIsData)
{
    MemorySettingsStore store;
    store.setData("empty", QByteArray());
    // An empty optional never equals a value, so this passes only when the key reads as data of
    // length zero.
    EXPECT_EQ(store.data("empty"), QByteArray());
}

TEST(SettingsStore, objectThatIsNotDataDoesNotReadAsData)
{
    MemorySettingsStore store;
    // "AA==" is valid base64 for one zero byte, so in the first object just the extra key rules it
    // out. The second has the right shape but text outside the base64 alphabet.
    store.registerDefaults(QJsonObject{{"two keys", QJsonObject{{"data", "AA=="}, {"other", 1}}},
                                       {"not base64", QJsonObject{{"data", "@@@"}}}});
    EXPECT_FALSE(store.data("two keys"));
    EXPECT_FALSE(store.data("not base64"));
}

TEST(SettingsStore, storedValueWinsOverRegisteredDefaultUntilRemoved)
{
    MemorySettingsStore store;
    store.registerDefaults(QJsonObject{{"delay", 3}});
    EXPECT_EQ(store.integer("delay"), 3);
    // A registered default can be read but does not count as contained; contains speaks of stored
    // values.
    EXPECT_FALSE(store.contains("delay"));

    store.setInteger("delay", 10);
    EXPECT_EQ(store.integer("delay"), 10);
    EXPECT_TRUE(store.contains("delay"));

    store.remove("delay");
    EXPECT_EQ(store.integer("delay"), 3);
}

TEST(SettingsStore, signalsOnlyRealChanges)
{
    MemorySettingsStore store;
    // The spy has to exist before the first write, or that change would go uncounted.
    QSignalSpy changes(&store, &SettingsStore::valueChanged);

    store.setString("format", "png");
    store.setString("format", "png");
    store.setString("format", "jpeg");
    store.remove("format");
    store.remove("format");

    // Five calls make three changes: absent to png, png to jpeg, and jpeg to absent. The repeated
    // write and the repeated remove are silent. The assertion is fatal because the next line reads
    // the first signal.
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).toString(), "format");
}

TEST(SettingsStore, writingTheRegisteredDefaultValueIsNoChange)
{
    MemorySettingsStore store;
    store.registerDefaults(QJsonObject{{"enabled", true}});
    QSignalSpy changes(&store, &SettingsStore::valueChanged);

    store.setBoolean("enabled", true);

    // The key reads as true before and after the write, so nobody is told, yet the value is now
    // stored in its own right.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(store.contains("enabled"));
}

TEST(SettingsStore, typesStayDistinctForEqualLookingValues)
{
    MemorySettingsStore store;
    store.setBoolean("flag", true);
    store.setInteger("flag as number", 1);
    store.setString("flag as text", "true");

    // The integer accessor gives 1 for a stored true as well as for a stored 1, so the distinction
    // has to be checked on the raw JSON value.
    EXPECT_TRUE(store.value("flag").isBool());
    EXPECT_FALSE(store.value("flag as number").isBool());
    EXPECT_FALSE(store.value("flag as text").isBool());
}
