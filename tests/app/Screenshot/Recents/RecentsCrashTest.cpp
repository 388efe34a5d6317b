// Crash recovery with a real second process: captures recorded there and the process killed outright are
// offered back at the next start with their scene and source file; a clean exit offers nothing; a kill in the
// middle of scene saves leaves every JSON file whole; under a file-size limit the capture that could not be
// written is not listed, and says so in the log.
#include "RecentsFixture.h"

#include "RecoveryModel.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using recents_test::RecentsFixture;

namespace {

// Each test runs the helper program on the fixture's data folder, follows it by the lines it
// prints, and ends it by a kill or waits for its own exit. Only then does the test call open() on
// the fixture's store, so the answer speaks for the helper's run. Waiting for a line uses up the
// lines before it, so lines must be asked for in the order they are printed. The constant bounds a
// single wait on the process, in milliseconds.
constexpr int deadlineMs = 60000;

class RecentsCrashTest : public RecentsFixture {
protected:
    // A failed ASSERT leaves a test early, perhaps with the helper still running. It is stopped
    // here so that it no longer writes when the data folder is removed with the fixture.
    void TearDown() override
    {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(deadlineMs);
        }
        RecentsFixture::TearDown();
    }

    // Passing XDG_DATA_HOME on makes both processes work on the same records. The ASSERT returns
    // from this function alone; the calling test goes on to its next wait.
    void startHelper(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome.path());
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(RECENTS_HELPER, arguments);
        ASSERT_TRUE(helper.waitForStarted(deadlineMs));
    }

    // The helper's next output line that starts with the prefix; earlier lines are kept in `output`.
    QString waitForLine(const QString &prefix)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < deadlineMs) {
            // Buffered lines are used up before the next wait. For the prefix "ready", the line
            // "ready ABC" gives "ABC"; later lines stay buffered for the next call.
            while (helper.canReadLine()) {
                const QString line = QString::fromUtf8(helper.readLine()).trimmed();
                output.append(line);
                if (line.startsWith(prefix))
                    return line.mid(prefix.size()).trimmed();
            }
            // A second without output does not end the wait by itself. The process must also be
            // gone with no line left, so the last words of a helper that exits at once are still
            // read.
            if (!helper.waitForReadyRead(1000) && helper.state() == QProcess::NotRunning && !helper.canReadLine())
                break;
        }
        // The failure is recorded but does not stop the test; the caller gets a null string and
        // has to check for it.
        ADD_FAILURE() << "the helper never printed " << prefix.toStdString() << "; it printed: "
                      << output.join(" | ").toStdString();
        return {};
    }

    // On Unix kill() sends SIGKILL, so the helper gets no chance to clean up. CrashExit shows that
    // the signal ended it, not an exit of its own just before.
    void killHelper()
    {
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(deadlineMs));
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);
    }

    void expectCleanExit()
    {
        ASSERT_TRUE(helper.waitForFinished(deadlineMs));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), 0);
    }

    QProcess helper;
    QStringList output;
};

}

TEST_F(RecentsCrashTest, killedRunOffersItsOpenRecordWithSceneAndSource)
{
    const QString source = dataHome.path() + "/opened.png";
    writeFile(source, "the file the capture was opened from");
    startHelper({"crash", source});
    const QString id = waitForLine("ready");
    ASSERT_FALSE(id.isEmpty());
    killHelper();

    RecoveryModel recovery;
    const std::optional<QString> offered = store->open();
    if (offered)
        recovery.setPendingRecordID(*offered);

    EXPECT_EQ(recovery.pendingRecordID(), id);
    // loadCapture stops the program when called off the store's queue. sync waits for the result,
    // so the lambda may refer to locals.
    const std::optional<CapturedImage> restored = store->queue().sync([&] { return store->loadCapture(id); });
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->recoveryRecordID, id);
    EXPECT_EQ(restored->image().size(), QSize(48, 32));
    EXPECT_TRUE(restored->recoverySceneJSON && restored->recoverySceneJSON->contains("\"kind\""));
    EXPECT_EQ(restored->sourceURL, QUrl::fromLocalFile(source));
    EXPECT_EQ(store->recentCaptures(10).size(), 2);
}

TEST_F(RecentsCrashTest, runEndingInCloseOffersNothing)
{
    startHelper({"clean", QString()});
    ASSERT_FALSE(waitForLine("ready").isEmpty());
    expectCleanExit();

    EXPECT_EQ(store->open(), std::nullopt);
    EXPECT_EQ(store->recentCaptures(10).size(), 2);
}

// The kill waits for a report of 60 saves or more: "saved 59" reads on, "saved 60" ends the loop.
// A failed wait counts as 0, so without HasFailure the loop would not end.
TEST_F(RecentsCrashTest, killAmidSceneSavesLeavesEveryJsonFileWhole)
{
    startHelper({"burst"});
    const QString id = waitForLine("ready");
    ASSERT_FALSE(id.isEmpty());
    // The helper goes on saving while the kill arrives.
    while (waitForLine("saved").toInt() < 60 && !HasFailure()) {
    }
    killHelper();

    // The files are checked before open(), so they are as the kill left them. The count keeps a
    // search that found nothing from passing.
    int checked = 0;
    QDirIterator files(recentsFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith(".json") && !path.endsWith(".lock"))
            continue;
        QJsonParseError error{};
        QJsonDocument::fromJson(readFile(path), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 3);  // the marker, and the record's metadata and scene
    EXPECT_EQ(store->open(), id);
    // value(0) gives a default row for an empty list, where an index would read out of range.
    EXPECT_TRUE(store->recentCaptures(10).value(0).edited);
}

TEST_F(RecentsCrashTest, captureThatCannotBeWrittenIsNotListedAndIsLogged)
{
    startHelper({"full-disk", "65536"});
    const QString small = waitForLine("small");
    const QString large = waitForLine("large");
    // A missing line gives null, a bare "ready" an empty string that is not null; so no id is
    // required here.
    ASSERT_FALSE(waitForLine("ready").isNull());
    expectCleanExit();

    EXPECT_TRUE(output.contains("log [recents] image not written for " + large.left(8)))
        << output.join(" | ").toStdString();
    // filter() keeps the printed order, so this fixes both the number of these lines and their
    // sequence.
    EXPECT_EQ(output.filter(QRegularExpression("^told ")),
              (QStringList{"told " + large, "told " + small, "told " + small}))
        << output.join(" | ").toStdString();
    EXPECT_EQ(store->open(), std::nullopt);
    QStringList listed;
    for (const RecentCapture &capture : store->recentCaptures(10))
        listed.append(capture.id);
    EXPECT_EQ(listed, QStringList{small});
}
