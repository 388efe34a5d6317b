// The single running copy on real sockets: files reach the owner, a dead copy's lock and socket are taken over,
// copies started together get one owner, bad messages and silent or foreign peers never stop the owner, and an
// unusable runtime folder leaves the program unguarded.
#include "TestApplication.h"

#include "platform/LocalSingleInstance.h"
#include "platform/MemoryLog.h"
#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vantle::platform::LocalSingleInstance;
using vantle::platform::SingleInstance;

namespace {

struct PeerResult {
    int exitCode = -1;
    QString output;
};

class LocalSingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(root.isValid());
        folder = root.path() + "/runtime";
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // Starts the peer program, under `wrapper` (a program and its options) when one is given; the event loop
    // runs while it works, so this process can answer it.
    std::unique_ptr<QProcess> startPeer(const QStringList &arguments, const QStringList &wrapper = {})
    {
        auto process = std::make_unique<QProcess>();
        QStringList all = QStringList{folder} + arguments;
        if (wrapper.isEmpty()) {
            process->start(QStringLiteral(SINGLE_INSTANCE_PEER), all);
        } else {
            all.prepend(QStringLiteral(SINGLE_INSTANCE_PEER));
            process->start(wrapper.first(), wrapper.mid(1) + all);
        }
        return process;
    }

    static PeerResult finish(QProcess &process)
    {
        QDeadlineTimer deadline(20000);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            process.waitForFinished(10);
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
    }

    PeerResult runPeer(const QStringList &arguments, const QStringList &wrapper = {})
    {
        auto process = startPeer(arguments, wrapper);
        return finish(*process);
    }

    QTemporaryDir root;
    QString folder;
    vantle::platform::MemoryLog log;
    std::vector<QStringList> received;
};

}

TEST_F(LocalSingleInstanceTest, filesReachTheOwnerAndALaterCopyFindsItRunning)
{
    LocalSingleInstance instance(log, folder);
    instance.setFilesHandler([this](const QStringList &files) { received.push_back(files); });
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owner);
    EXPECT_TRUE(QFile::exists(folder + "/software.vantleworks.screenshot.lock"));
    EXPECT_EQ(runPeer({"claim"}).output, "elsewhere");

    EXPECT_EQ(runPeer({"send", "/tmp/a b.png", "/tmp/c.png"}).exitCode, 0);
    EXPECT_EQ(runPeer({"send"}).exitCode, 0);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], QStringList({"/tmp/a b.png", "/tmp/c.png"}));
    EXPECT_TRUE(received[1].isEmpty());

    // Once released, the next copy owns.
    instance.release();
    EXPECT_EQ(runPeer({"claim"}).output, "owner");
}

TEST_F(LocalSingleInstanceTest, aDeadCopysLockAndSocketAreTakenOver)
{
    // A copy that died: its lock names a process that is gone, its socket file is left behind.
    QProcess gone;
    gone.start("true", {});
    ASSERT_TRUE(gone.waitForFinished());
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
    writeFile(folder + "/software.vantleworks.screenshot.lock",
              QByteArray::number(deadPid) + "\nvantle-screenshot\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    LocalSingleInstance instance(log, folder);
    writeFile(instance.socketPath(), "left over");

    instance.setFilesHandler([this](const QStringList &files) { received.push_back(files); });
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owner);
    EXPECT_EQ(runPeer({"send", "/tmp/x.png"}).exitCode, 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList({"/tmp/x.png"}));
}

TEST_F(LocalSingleInstanceTest, theFolderForShortLivedFilesLeavesTheNextStartListening)
{
    // A copy puts a file in the private folder of the same runtime folder (as a copy to the clipboard does),
    // then quits; the folder stays for the session.
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder);
    const QString temporary = vantle::platform::XdgPaths::privateTemporaryFolder();
    ASSERT_FALSE(temporary.isEmpty());
    writeFile(temporary + "/vantle-copy.png", "a copied picture");
    {
        LocalSingleInstance first(log, folder);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::Owner);
        EXPECT_NE(first.socketPath(), temporary);
    }

    LocalSingleInstance next(log, folder);
    next.setFilesHandler([this](const QStringList &files) { received.push_back(files); });
    ASSERT_EQ(next.claim(), SingleInstance::Claim::Owner);
    EXPECT_EQ(runPeer({"send", "/tmp/opened.png"}).exitCode, 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList({"/tmp/opened.png"}));
    EXPECT_TRUE(QFile::exists(temporary + "/vantle-copy.png")) << "the owner must not clear the private folder";
    EXPECT_FALSE(log.lines().join('\n').contains("cannot listen")) << log.lines().join('\n').toStdString();
}

TEST_F(LocalSingleInstanceTest, aCopyThatCannotListenSaysSoAndStillOwns)
{
    LocalSingleInstance instance(log, folder);
    // Something of the user's own at the socket's path, which the owner must not delete.
    ASSERT_TRUE(QDir().mkpath(instance.socketPath()));
    writeFile(instance.socketPath() + "/kept", "the user's");

    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owner);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("[instance] cannot listen at " + instance.socketPath())) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("remove whatever is at that path")) << lines[0].toStdString();
    EXPECT_TRUE(QFile::exists(instance.socketPath() + "/kept"));
    // The lock is still held: a later copy finds this one running rather than a second owner starting.
    EXPECT_EQ(runPeer({"claim"}).output, "elsewhere");
}

TEST_F(LocalSingleInstanceTest, aFloodOfSilentPeersIsLoggedOnce)
{
    LocalSingleInstance instance(log, folder);
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owner);
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    for (int index = 0; index < 40; ++index) {
        peers.push_back(std::make_unique<QLocalSocket>());
        peers.back()->connectToServer(instance.socketPath());
    }
    // Each one is dropped at the owner's deadline.
    QDeadlineTimer deadline(20000);
    const auto allDropped = [&] {
        return std::all_of(peers.begin(), peers.end(),
                           [](const auto &peer) { return peer->state() == QLocalSocket::UnconnectedState; });
    };
    while (!allDropped() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(allDropped());
    EXPECT_EQ(log.lines(), QStringList({"[instance] dropped a message that did not arrive in time"}));
}

TEST_F(LocalSingleInstanceTest, copiesStartedTogetherGetOneOwner)
{
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int index = 0; index < 4; ++index)
        peers.push_back(startPeer({"claim", "held"}));
    // Each copy keeps its claim until all four have answered: on a busy machine a copy that let go after a fixed
    // time could be followed by a late starter that rightly owns.
    QDeadlineTimer deadline(20000);
    const auto allAnswered = [&] {
        return std::all_of(peers.begin(), peers.end(), [](const auto &peer) { return peer->canReadLine(); });
    };
    while (!allAnswered() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (auto &peer : peers)
        peer->closeWriteChannel();
    int owners = 0;
    int others = 0;
    for (auto &peer : peers) {
        const PeerResult result = finish(*peer);
        EXPECT_EQ(result.exitCode, 0);
        owners += result.output == "owner" ? 1 : 0;
        others += result.output == "elsewhere" ? 1 : 0;
    }
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(others, 3);
}

TEST_F(LocalSingleInstanceTest, badMessagesAndSilentPeersAreDroppedAndTheOwnerGoesOn)
{
    LocalSingleInstance instance(log, folder);
    instance.setFilesHandler([this](const QStringList &files) { received.push_back(files); });
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owner);

    for (const QString &text : {QStringLiteral("not json\n"), QStringLiteral("{\"files\": [\"relative.png\"]}\n"),
                                QStringLiteral("{\"files\": [3]}\n"), QStringLiteral("[\"/a.png\"]\n")}) {
        const PeerResult result = runPeer({"raw", text});
        EXPECT_EQ(result.output, "answer[]") << text.toStdString();
    }
    // A line longer than the limit is dropped before its end arrives.
    const PeerResult big = runPeer({"raw-bytes", QString::number(LocalSingleInstance::maxMessageBytes + 10)});
    EXPECT_EQ(big.output, "answer[]");

    // A peer that says nothing does not hold up the next one.
    auto silent = startPeer({"silent", "8000"});
    ASSERT_TRUE(silent->waitForStarted());
    EXPECT_EQ(runPeer({"send", "/tmp/after.png"}).exitCode, 0);
    EXPECT_EQ(silent->state(), QProcess::Running) << "answered while the silent peer still held its connection";
    finish(*silent);

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList({"/tmp/after.png"}));
    EXPECT_TRUE(log.lines().contains("[instance] dropped a malformed message"));
    EXPECT_TRUE(log.lines().contains("[instance] dropped a message that did not arrive in time"));
}

TEST_F(LocalSingleInstanceTest, aPeerOfAnotherUserIsRefused)
{
    LocalSingleInstance instance(log, folder);
    instance.setFilesHandler([this](const QStringList &files) { received.push_back(files); });
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Owner);
    // Open the way to the socket so that only the peer check stands between the other user and the owner.
    ::chmod(QFile::encodeName(root.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(instance.socketPath()).constData(), 0777);

    const PeerResult result = runPeer({"send", "/tmp/secret.png"},
                                      {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups"});
    EXPECT_NE(result.exitCode, 0);
    QDeadlineTimer settle(500);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log.lines().contains("[instance] refused a connection from another user"));
}

TEST_F(LocalSingleInstanceTest, anUnusableRuntimeFolderRunsUnguarded)
{
    writeFile(root.path() + "/file", "a regular file");
    LocalSingleInstance instance(log, root.path() + "/file/runtime");
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::Unguarded);
    EXPECT_FALSE(log.lines().isEmpty());
    LocalSingleInstance nowhere(log, QString());
    EXPECT_EQ(nowhere.claim(), SingleInstance::Claim::Unguarded);
    // Nothing listens: handing over fails at once instead of waiting.
    EXPECT_FALSE(instance.sendFiles({"/tmp/a.png"}, std::chrono::milliseconds(2000)));
}

TEST(LocalSingleInstanceMessage, onlyAnObjectWithAbsolutePathsIsAMessage)
{
    struct Case {
        QByteArray line;
        std::optional<QStringList> files;
    };
    const Case cases[] = {
        {R"({"files": ["/a.png", "/b c.jpg"]})", QStringList{"/a.png", "/b c.jpg"}},
        {R"({"files": []})", QStringList{}},
        {R"({"files": ["a.png"]})", std::nullopt},
        {R"({"files": [1]})", std::nullopt},
        {R"({"files": "/a.png"})", std::nullopt},
        {R"({"other": []})", std::nullopt},
        {R"(["/a.png"])", std::nullopt},
        {R"({"files": ["/a.png"]} trailing)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocalSingleInstance::parseMessage(c.line), c.files) << c.line.toStdString();
    // What a later copy sends reads back as the same files.
    const QStringList files{"/x/ä ö.png", "/y\"z.png"};
    EXPECT_EQ(LocalSingleInstance::parseMessage(LocalSingleInstance::message(files).chopped(1)), files);
}
