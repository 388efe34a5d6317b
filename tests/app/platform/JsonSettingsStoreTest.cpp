// The settings file: types across a restart, atomic writes, changes by another instance, and files that cannot
// be read or written.
#include "platform/JsonSettingsStore.h"
#include "platform/MemoryLog.h"

#include "TestApplication.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using vantle::platform::JsonSettingsStore;
using vantle::platform::MemoryLog;
using vantle::platform::SettingsStore;

namespace {

class JsonSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("software.vantleworks.screenshot/defaults.json");
    }

    QTemporaryDir folder;
    QString path;
    MemoryLog log;
};

}

TEST_F(JsonSettingsStoreTest, everyTypeSurvivesARestart)
{
    {
        JsonSettingsStore store(path, log);
        store.setBoolean("boolean", false);
        store.setInteger("integer", 5);
        store.setDouble("double", 0.25);
        store.setString("string", "webpLossy");
        store.setData("data", QByteArray("{\"r\":1}\x00", 8));
    }
    JsonSettingsStore reopened(path, log);

    EXPECT_EQ(reopened.object("boolean"), QVariant(false));
    EXPECT_EQ(reopened.object("integer"), QVariant(qint64(5)));
    EXPECT_EQ(reopened.object("double"), QVariant(0.25));
    EXPECT_EQ(reopened.object("string"), QVariant(QStringLiteral("webpLossy")));
    EXPECT_EQ(reopened.object("data"), QVariant(QByteArray("{\"r\":1}\x00", 8)));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(JsonSettingsStoreTest, fileIsOneJsonObjectWithDataAsBase64)
{
    JsonSettingsStore store(path, log);
    store.setInteger("capture.timerDelay", 10);
    store.setData("editor.recentColors", "[]");

    const QJsonObject written = QJsonDocument::fromJson(readFile(path)).object();
    EXPECT_EQ(written.value("capture.timerDelay"), QJsonValue(10));
    EXPECT_EQ(written.value("editor.recentColors"), QJsonValue(QJsonObject{{"data", "W10="}}));
}

TEST_F(JsonSettingsStoreTest, missingFileIsAnEmptyStoreAndIsNotCreatedByReading)
{
    JsonSettingsStore store(path, log);
    EXPECT_FALSE(store.contains("anything"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(JsonSettingsStoreTest, secondInstanceSeesAWriteThroughItsWatcher)
{
    JsonSettingsStore writer(path, log);
    writer.setString("export.marginFill", "white");
    JsonSettingsStore reader(path, log);
    QSignalSpy changes(&reader, &SettingsStore::valueChanged);

    writer.setString("export.marginFill", "black");
    writer.setBoolean("capture.copyToClipboard", true);

    EXPECT_TRUE(QTest::qWaitFor([&] { return reader.value("capture.copyToClipboard").toBool(); }, 5000));
    EXPECT_EQ(reader.string("export.marginFill"), "black");
    QStringList changedKeys;
    for (const auto &arguments : changes)
        changedKeys.append(arguments.at(0).toString());
    EXPECT_TRUE(changedKeys.contains("export.marginFill"));
    EXPECT_TRUE(changedKeys.contains("capture.copyToClipboard"));
}

TEST_F(JsonSettingsStoreTest, writeByAnotherProcessArrivesThroughTheWatcher)
{
    JsonSettingsStore store(path, log);
    store.setString("save.autoSaveFormat", "png");
    QSignalSpy changes(&store, &SettingsStore::valueChanged);

    QProcess writer;
    writer.start(SETTINGS_WRITER, {path, "save.autoSaveFormat", "webpLossless"});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    EXPECT_TRUE(QTest::qWaitFor([&] { return store.string("save.autoSaveFormat") == "webpLossless"; }, 5000));
    ASSERT_GE(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), "save.autoSaveFormat");
}

TEST_F(JsonSettingsStoreTest, secondInstanceSeesAWriteAfterEarlierWritesReplacedTheFile)
{
    JsonSettingsStore writer(path, log);
    JsonSettingsStore reader(path, log);

    for (int round = 1; round <= 3; ++round) {
        writer.setInteger("round", round);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader.integer("round") == round; }, 5000)) << "round " << round;
    }
}

TEST_F(JsonSettingsStoreTest, ownWritesSignalOnce)
{
    JsonSettingsStore store(path, log);
    QSignalSpy changes(&store, &SettingsStore::valueChanged);

    store.setString("save.autoSaveFormat", "jpeg");
    QTest::qWait(200);

    EXPECT_EQ(changes.count(), 1);
}

TEST_F(JsonSettingsStoreTest, brokenFileIsLoggedUsedAsEmptyAndSetAsideBeforeTheFirstWrite)
{
    const QByteArray broken = "{\"capture.timerDelay\": 3,";
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, broken);

    JsonSettingsStore store(path, log);
    EXPECT_FALSE(store.contains("capture.timerDelay"));
    EXPECT_TRUE(store.storedValuesWereUnreadable());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).startsWith("[settings] cannot read " + path));
    EXPECT_EQ(readFile(path), broken) << "reading alone must leave the file as it is";

    store.setInteger("capture.timerDelay", 10);

    EXPECT_EQ(readFile(JsonSettingsStore::setAsidePath(path)), broken);
    const JsonSettingsStore again(path, log);
    EXPECT_EQ(again.integer("capture.timerDelay"), 10);
    EXPECT_FALSE(again.storedValuesWereUnreadable());
    EXPECT_TRUE(log.lines().last().startsWith("[settings] moved the unreadable"));
}

// Each reset keeps its unreadable file: one set aside before, by an earlier start or by hand, is never written over.
TEST_F(JsonSettingsStoreTest, aFileSetAsideEarlierIsNeverWrittenOver)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_EQ(JsonSettingsStore::setAsidePath(path), path + ".broken");
    EXPECT_EQ(JsonSettingsStore::setAsidePath(path, 3), path + ".broken-3");
    writeFile(JsonSettingsStore::setAsidePath(path), "first broken");
    writeFile(JsonSettingsStore::setAsidePath(path, 2), "second broken");
    for (const QByteArray &broken : {QByteArray("{third"), QByteArray("{fourth")}) {
        writeFile(path, broken);
        JsonSettingsStore store(path, log);
        ASSERT_TRUE(store.storedValuesWereUnreadable());
        store.setInteger("capture.timerDelay", 4);
    }
    EXPECT_EQ(readFile(JsonSettingsStore::setAsidePath(path)), "first broken");
    EXPECT_EQ(readFile(JsonSettingsStore::setAsidePath(path, 2)), "second broken");
    EXPECT_EQ(readFile(JsonSettingsStore::setAsidePath(path, 3)), "{third");
    EXPECT_EQ(readFile(JsonSettingsStore::setAsidePath(path, 4)), "{fourth");
    EXPECT_EQ(JsonSettingsStore(path, log).integer("capture.timerDelay"), 4);
    EXPECT_TRUE(log.lines().last().contains("moved the unreadable " + path + " to " + path + ".broken-4"))
        << log.lines().last().toStdString();
}

TEST_F(JsonSettingsStoreTest, fileThatIsNotAnObjectCountsAsBroken)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, "[1, 2]");

    JsonSettingsStore store(path, log);

    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).contains("not a JSON object"));
}

// Whatever sits at the settings path that is no regular file of a sane size is refused at once, with the reason
// in the log, and set aside before the first write; reading it must neither wait for a writer nor swallow it.
TEST_F(JsonSettingsStoreTest, aNamedPipeAFolderOrAHugeFileIsRefusedAtOnceAndSetAside)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> plant;
        const char *reason;
    };
    const Case cases[] = {
        {"named pipe", [](const QString &at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); },
         "not a regular file"},
        {"folder", [](const QString &at) { ASSERT_TRUE(QDir().mkpath(at)); }, "not a regular file"},
        {"nine megabytes", [](const QString &at) {
             QFile file(at);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(9 * 1024 * 1024));
         },
         "over the limit"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir home;
        const QString at = home.filePath("config/defaults.json");
        QDir().mkpath(QFileInfo(at).absolutePath());
        row.plant(at);
        MemoryLog rowLog;

        JsonSettingsStore store(at, rowLog);

        EXPECT_FALSE(store.contains("capture.timerDelay"));
        ASSERT_EQ(rowLog.lines().size(), 1);
        EXPECT_TRUE(rowLog.lines().at(0).startsWith("[settings] cannot read " + at)) << rowLog.lines().at(0).toStdString();
        EXPECT_TRUE(rowLog.lines().at(0).contains(row.reason)) << rowLog.lines().at(0).toStdString();
        store.reload();
        EXPECT_EQ(rowLog.lines().size(), 1) << "a file still refused is logged once";

        store.setInteger("capture.timerDelay", 5);

        EXPECT_TRUE(QFileInfo(JsonSettingsStore::setAsidePath(at)).exists()) << "the refused file is kept aside";
        EXPECT_EQ(JsonSettingsStore(at, rowLog).integer("capture.timerDelay"), 5);
    }
}

TEST_F(JsonSettingsStoreTest, aSettingsFolderThatIsAFileIsSaidOnceAndTheValuesStillChangeInMemory)
{
    struct Case {
        const char *name;
        QString file;
        QString settingsFolder;
    };
    const Case cases[] = {
        {"the settings folder itself", "app-folder", "app-folder"},
        {"a folder above it", "config", "config/app-folder"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir root;
        writeFile(root.filePath(row.file), "x");
        const QString settingsFolder = root.filePath(row.settingsFolder);
        log.clear();
        JsonSettingsStore store(settingsFolder + "/defaults.json", log);
        QSignalSpy changes(&store, &SettingsStore::valueChanged);

        store.setBoolean("save.autoSaveEnabled", true);
        store.setInteger("capture.timerDelay", 5);
        store.setString("save.autoSaveFormat", "jpeg");

        EXPECT_TRUE(store.value("save.autoSaveEnabled").toBool());
        EXPECT_EQ(changes.count(), 3);
        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith("[settings] cannot make the settings folder " + settingsFolder + " "))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains("move that file away"));
        EXPECT_EQ(readFile(root.filePath(row.file)), "x");
    }
}

TEST_F(JsonSettingsStoreTest, aFailedWriteIsSaidOnceUntilAWriteSucceeds)
{
    JsonSettingsStore store(path, log);
    store.setString("lastSaveDirectory", "/home/someone/Pictures");
    {
        ScopedFileSizeLimit limit(16);
        for (int attempt = 0; attempt < 3; ++attempt)
            store.setInteger("capture.timerDelay", attempt);
    }
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().at(0).startsWith("[settings] cannot write " + path + " ("));
    store.setInteger("capture.timerDelay", 7);
    {
        ScopedFileSizeLimit limit(16);
        store.setInteger("capture.timerDelay", 8);
    }
    EXPECT_EQ(log.lines().size(), 2) << "a write that worked in between makes the next failure news again";
}

TEST_F(JsonSettingsStoreTest, fullDiskKeepsTheFileAlreadySaved)
{
    JsonSettingsStore store(path, log);
    store.setString("lastSaveDirectory", "/home/someone/Pictures");
    const QByteArray saved = readFile(path);

    {
        ScopedFileSizeLimit limit(static_cast<long>(saved.size()) + 16);
        store.setString("editor.arrowHeadStyle", QString(4096, QLatin1Char('x')));
    }

    EXPECT_EQ(readFile(path), saved);
    EXPECT_EQ(store.string("editor.arrowHeadStyle").size(), 4096);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().at(0).startsWith("[settings] cannot write"));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"defaults.json"})
        << "no temporary file is left behind";
}

TEST_F(JsonSettingsStoreTest, standardPathFollowsXdgConfigHome)
{
    ScopedEnvironment configHome("XDG_CONFIG_HOME", folder.path());
    EXPECT_EQ(JsonSettingsStore::standardPath(), folder.path() + "/software.vantleworks.screenshot/defaults.json");
}

TEST_F(JsonSettingsStoreTest, relativeXdgConfigHomeIsIgnored)
{
    ScopedEnvironment home("HOME", folder.path());
    ScopedEnvironment configHome("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(JsonSettingsStore::standardPath(),
              folder.path() + "/.config/software.vantleworks.screenshot/defaults.json");
}
