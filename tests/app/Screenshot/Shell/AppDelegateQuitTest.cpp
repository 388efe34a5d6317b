// Quitting: the editor's answer during the call or later, a cancel that drops the relaunch, the scene flushed and
// the running marker removed only after the writes queued before it, the lock released before the relaunch; a
// termination signal quits without a question and keeps the marker while annotations are unsaved; reopening
// before and after launch.
#include "ShellFixture.h"

#include "FakeEditor.h"
#include "RecentsStore.h"
#include "Relaunch.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <csignal>

using Calls = std::vector<std::string>;
using Reply = AppDelegate::TerminateReply;

namespace {

class AppDelegateQuitTest : public ShellFixture {
protected:
    void SetUp() override
    {
        relaunchAfterQuit = false;
        completeOnboarding();
        makeDelegate().runStartup();
        runPosted();
        editor.resize(200, 100);
        delegate->recents().setActiveEditor(&editor);
        calls.clear();
    }

    void TearDown() override { relaunchAfterQuit = false; }

    FakeEditor editor;
};

}

TEST_F(AppDelegateQuitTest, anAnswerDuringTheCallQuitsInOrder)
{
    ASSERT_TRUE(QFile::exists(runningMarker()));
    delegate->requestQuit();
    EXPECT_EQ(calls, (Calls{"confirm", "ungrab area", "ungrab window", "ungrab timed", "release", "relaunch",
                            "exit 0"}));
    EXPECT_EQ(editor.flushes, 1);
    EXPECT_FALSE(QFile::exists(runningMarker()));
    EXPECT_EQ(hotKeys.manual.grabCount(), 0);
    // A second request after the end does nothing more.
    calls.clear();
    delegate->requestQuit();
    EXPECT_TRUE(calls.empty());
}

TEST_F(AppDelegateQuitTest, aLaterAnswerQuitsWhenItComesAndACancelDropsTheRelaunch)
{
    quitAnswer.reset();
    relaunchAfterQuit = true;
    EXPECT_EQ(delegate->shouldTerminate(), Reply::Later);
    ASSERT_TRUE(quitReply);
    // Answered "stay": nothing ends and the relaunch is off.
    quitReply(false);
    EXPECT_FALSE(relaunchAfterQuit);

    calls.clear();
    delegate->requestQuit();
    EXPECT_TRUE(delegate->isQuitPending());
    EXPECT_EQ(calls, Calls{"confirm"});
    delegate->requestQuit();
    EXPECT_EQ(calls, Calls{"confirm"}) << "one question at a time";
    quitReply(true);
    EXPECT_FALSE(delegate->isQuitPending());
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(QFile::exists(runningMarker()));
}

TEST_F(AppDelegateQuitTest, anImmediateCancelKeepsEverythingRunning)
{
    quitAnswer = false;
    relaunchAfterQuit = true;
    EXPECT_EQ(delegate->shouldTerminate(), Reply::Cancel);
    EXPECT_FALSE(relaunchAfterQuit);
    delegate->requestQuit();
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(hotKeys.manual.grabCount(), 3);
    EXPECT_TRUE(QFile::exists(runningMarker()));
}

TEST_F(AppDelegateQuitTest, withoutAnEditorNothingIsAsked)
{
    delegate->recents().setActiveEditor(nullptr);
    EXPECT_EQ(delegate->shouldTerminate(), Reply::Now);
    EXPECT_FALSE(called("confirm"));
}

TEST_F(AppDelegateQuitTest, theMarkerGoesOnlyAfterTheWritesQueuedBeforeIt)
{
    // A slow write queued before the quit, as the editor's last scene save would be.
    std::atomic<bool> markerDuringWrite{false};
    std::atomic<bool> writeDone{false};
    const QString marker = runningMarker();
    editor.onFlush = [&] {
        delegate->recents().queue().async([&, marker] {
            QThread::msleep(300);
            markerDuringWrite = QFile::exists(marker);
            writeDone = true;
        });
    };
    delegate->requestQuit();
    EXPECT_TRUE(writeDone);
    EXPECT_TRUE(markerDuringWrite);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(AppDelegateQuitTest, aTerminationSignalQuitsWithoutAQuestionAndLeavesUnsavedWorkToBeOfferedBack)
{
    struct Case {
        const char *name;
        bool unsaved;
        bool markerStays;
    };
    const Case cases[] = {
        {"nothing unsaved: a clean exit", false, false},
        {"unsaved annotations: the next start offers them", true, true},
    };
    quitAnswer.reset();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        delegate->recents().setActiveEditor(nullptr);
        delegate.reset();
        makeDelegate().runStartup();
        runPosted();
        delegate->recents().setActiveEditor(&editor);
        delegate->installTerminationSignals();
        calls.clear();
        exitCode = -1;
        editor.flushes = 0;
        unsavedWork = row.unsaved;
        ::raise(SIGTERM);
        QDeadlineTimer deadline(5000);
        while (exitCode != 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(exitCode, 0);
        EXPECT_FALSE(called("confirm"));
        EXPECT_EQ(editor.flushes, 1) << "unsaved annotations stay in their record";
        EXPECT_EQ(QFile::exists(runningMarker()), row.markerStays);
    }
}

TEST(TerminationSignals, eachSignalArrivesOnTheMainThreadAndTheOldHandlersComeBack)
{
    ensureApplication();
    struct sigaction before = {};
    ::sigaction(SIGHUP, nullptr, &before);
    {
        TerminationSignals termination;
        ASSERT_TRUE(termination.isInstalled());
        std::vector<int> received;
        QObject::connect(&termination, &TerminationSignals::received, [&](int number) { received.push_back(number); });
        for (const int number : {SIGTERM, SIGINT, SIGHUP})
            ::raise(number);
        QDeadlineTimer deadline(5000);
        while (received.size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(AppDelegateQuitTest, reopeningShowsTheRunningToastOrBringsTheEditorForward)
{
    // No visible window: the toast.
    delegate->handleReopen();
    EXPECT_EQ(calls, Calls{"toast Ctrl+Shift+2"});

    // The editor's window is open: it comes forward instead.
    calls.clear();
    editor.show();
    editor.showMinimized();
    windowSystem.setActive(true);
    windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    delegate->handleReopen();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(editor.isMinimized());
}

TEST_F(AppDelegateQuitTest, aReopenBeforeLaunchIsIgnored)
{
    makeDelegate();
    calls.clear();
    delegate->handleReopen();
    EXPECT_TRUE(calls.empty());
}
