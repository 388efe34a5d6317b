// Start-up as one recorded list of calls: the guard first, the record store before the shortcuts, a switched-off
// shortcut registered and let go again, notices and a parked file only after the handler, in order; a later copy
// hands over and touches nothing; the launch-at-login and notice rules; a Wayland session.
#include "ShellFixture.h"

#include "AppSettings.h"
#include "GlobalHotKey.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/wait.h>
#include <unistd.h>

using Claim = vantle::platform::SingleInstance::Claim;
using Calls = std::vector<std::string>;

namespace {

class AppDelegateStartupTest : public ShellFixture {};

}

TEST_F(AppDelegateStartupTest, anOwnerStartsInOrderAndPostsItsNoticeAfterTheHandler)
{
    completeOnboarding();
    AppDelegate &shell = makeDelegate();
    EXPECT_EQ(AppDelegate::shared(), &shell);
    EXPECT_FALSE(shell.isLaunched());
    EXPECT_TRUE(calls.empty()) << "the constructor does nothing outside its own objects";

    shell.runStartup();
    EXPECT_EQ(calls, (Calls{"claim", "icon", "store", "warmUpGrabber", "focus", "prewarm", "observers", "grab area",
                            "grab window", "grab timed", "shutter", "readyDue"}));
    EXPECT_TRUE(shell.isLaunched());
    EXPECT_EQ(windowSystem.activationPolicy(), vantle::platform::ActivationPolicy::Accessory);
    EXPECT_EQ(shell.capture().settings(), &shell.settings());
    EXPECT_TRUE(QFile::exists(runningMarker()));
    EXPECT_TRUE(log.lines().contains("[launch] event oapp login false"));

    // The running toast runs after the handler has returned.
    calls.clear();
    runPosted();
    EXPECT_EQ(calls, Calls{"toast Ctrl+Shift+2"});
}

TEST_F(AppDelegateStartupTest, aSwitchedOffShortcutIsRegisteredThenLetGo)
{
    completeOnboarding();
    defaults.setBoolean("hotkey.captureWindow.enabled", false);
    makeDelegate().runStartup();
    EXPECT_EQ(callsFrom("grab area"),
              (Calls{"grab area", "grab window", "grab timed", "ungrab window", "shutter", "readyDue"}));
    EXPECT_FALSE(hotKeys.manual.isGrabbed(19, 0x1200));
    EXPECT_TRUE(delegate->hotKey(HotKeySlot::Window).bound().has_value());
}

TEST_F(AppDelegateStartupTest, aStoredBindingIsRegisteredAndAnUndecodableOneFallsBackToTheDefault)
{
    completeOnboarding();
    HotKeyBinding{18, 0x300}.save("hotkey.captureArea", defaults);
    defaults.setData("hotkey.captureWindow", "not a binding");
    makeDelegate().runStartup();
    EXPECT_TRUE(hotKeys.manual.isGrabbed(18, 0x300));
    EXPECT_TRUE(hotKeys.manual.isGrabbed(19, 0x1200));
    EXPECT_EQ(delegate->areaShortcutLabel(), "Ctrl+Shift+1");
}

TEST_F(AppDelegateStartupTest, aLaterCopyHandsOverAndOpensNothing)
{
    struct Case {
        const char *name;
        ShellCommandLine commandLine;
        bool ownerAnswers;
        Calls expected;
    };
    const Case cases[] = {
        {"no files: the alert, then the running copy is asked to come forward", {}, true,
         {"claim", "alert Vantle Screenshot is already running.", "send ", "exit 0"}},
        {"files: handed over silently", {{"/tmp/a.png", "/tmp/b.png"}, false}, true,
         {"claim", "send /tmp/a.png,/tmp/b.png", "exit 0"}},
        {"files to a silent owner: the alert", {{"/tmp/a.png"}, false}, false,
         {"claim", "send /tmp/a.png", "alert Vantle Screenshot is already running.", "exit 0"}},
        {"a login launch ends quietly", {{}, true}, true, {"claim", "exit 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        instance.manual.setClaim(Claim::RunningElsewhere);
        instance.manual.setOwnerAnswers(c.ownerAnswers);
        makeDelegate(c.commandLine).runStartup();
        runPosted();
        EXPECT_EQ(calls, c.expected);
        EXPECT_FALSE(delegate->isLaunched());
        EXPECT_EQ(hotKeys.manual.requestCount(), 0);
        EXPECT_FALSE(QFile::exists(runningMarker()));
    }
    // The alert is shown from the taskbar, in front.
    EXPECT_EQ(windowSystem.policyChanges().front(), vantle::platform::ActivationPolicy::Regular);
}

TEST_F(AppDelegateStartupTest, theOwnerOpensHandedOverFilesAndComesForwardForAnEmptyList)
{
    completeOnboarding();
    makeDelegate().runStartup();
    runPosted();
    calls.clear();
    ASSERT_TRUE(instance.manual.deliver({"/tmp/one.png", "/tmp/two.png"}));
    EXPECT_EQ(calls, Calls{"loadImage /tmp/one.png"});
    EXPECT_EQ(delegate->capture().status(), "couldn't read one.png");

    calls.clear();
    ASSERT_TRUE(instance.manual.deliver({}));
    EXPECT_EQ(calls, Calls{"toast Ctrl+Shift+2"});
}

TEST_F(AppDelegateStartupTest, aFileGivenAtLaunchIsParkedAndOpensAfterTheNotice)
{
    completeOnboarding();
    readyNoticeDue = true;
    loadedImage = CapturedImage(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), 1);
    makeDelegate({{"/tmp/first.png", "/tmp/second.png"}, false}).runStartup();
    EXPECT_FALSE(called("loadImage /tmp/first.png"));
    EXPECT_FALSE(delegate->hasFileWaiting());
    calls.clear();
    runPosted();
    EXPECT_EQ(calls, (Calls{"readyAlert Ctrl+Shift+2", "loadImage /tmp/first.png", "editor"}));
}

TEST_F(AppDelegateStartupTest, aWaitingFileOrALoginLaunchShowsNoRunningToast)
{
    struct Case {
        const char *name;
        ShellCommandLine commandLine;
        bool toast;
        const char *logLine;
    };
    const Case cases[] = {
        {"ordinary", {}, true, "[launch] event oapp login false"},
        {"login", {{}, true}, false, "[launch] event oapp login true"},
        {"file waiting: the launch kind is not even asked", {{"/tmp/a.png"}, false}, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        log.clear();
        completeOnboarding();
        makeDelegate(c.commandLine).runStartup();
        runPosted();
        EXPECT_EQ(called("toast Ctrl+Shift+2"), c.toast);
        const bool asked = log.lines().filter("[launch] event").size() > 0;
        EXPECT_EQ(asked, c.logLine != nullptr);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.lines().contains(c.logLine));
        }
    }
}

TEST_F(AppDelegateStartupTest, launchAtLoginIsSwitchedOffOnlyForAFreshUnaskedUnauthorisedSetup)
{
    struct Case {
        const char *name;
        bool completed;
        const char *savedStep;
        bool asked;
        bool access;
        bool switchedOff;
    };
    const Case cases[] = {
        {"fresh setup without access", false, nullptr, false, false, true},
        {"a bad saved step counts as none", false, "nonsense", false, false, true},
        {"a saved step", false, "shortcut", false, false, false},
        {"access asked for before", false, nullptr, true, false, false},
        {"access granted", false, nullptr, false, true, false},
        {"onboarding completed", true, nullptr, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        for (const char *key : {"onboarding.completed", "onboarding.step", "permission.screenRecording.asked"})
            defaults.remove(key);
        defaults.setBoolean("onboarding.completed", c.completed);
        if (c.savedStep != nullptr)
            defaults.setString("onboarding.step", c.savedStep);
        defaults.setBoolean("permission.screenRecording.asked", c.asked);
        permission.setAccess(c.access);
        ASSERT_TRUE(loginItem.registerItem(nullptr));
        makeDelegate().runStartup();
        EXPECT_EQ(!loginItem.isRegistered(), c.switchedOff);
        // Without a finished setup the guide opens instead of any notice.
        EXPECT_EQ(called("readyDue"), c.completed);
    }
}

TEST_F(AppDelegateStartupTest, anUnfinishedSetupOpensTheGuideAndNoNotice)
{
    makeDelegate();
    int guideChanges = 0;
    QObject::connect(delegate.get(), &AppDelegate::onboardingActiveChanged, [&] { ++guideChanges; });
    delegate->runStartup();
    runPosted();
    EXPECT_GE(guideChanges, 1) << "the guide was shown";
    EXPECT_FALSE(called("readyDue"));
    EXPECT_FALSE(called("toast Ctrl+Shift+2"));
}

TEST_F(AppDelegateStartupTest, unreadableSettingsDoNotShowTheGuideAgainAndSaySo)
{
    defaults.setStoredValuesUnreadable(true);
    makeDelegate();
    int guideChanges = 0;
    QObject::connect(delegate.get(), &AppDelegate::onboardingActiveChanged, [&] { ++guideChanges; });
    delegate->runStartup();
    runPosted();
    EXPECT_EQ(guideChanges, 0) << "the guide was shown over settings that could not be read";
    EXPECT_TRUE(defaults.value("onboarding.completed").toBool());
    EXPECT_TRUE(called("readyDue"));
    const QStringList said = log.lines().filter("[settings] the saved settings could not be read");
    EXPECT_EQ(said.size(), 1) << log.lines().join('\n').toStdString();
}

// The user is told once, at the start that reset them, whatever kind of launch; the reset toast stands in for the
// running toast. A start with readable settings says nothing of them.
TEST_F(AppDelegateStartupTest, settingsResetToTheDefaultsAreToldOnceAtThatStart)
{
    struct Case {
        const char *name;
        bool unreadable;
        ShellCommandLine commandLine;
        bool readyNoticeDue;
        Calls notices;
    };
    const Case cases[] = {
        {"ordinary launch", true, {}, false, {"notice Your settings could not be read."}},
        {"login launch", true, {{}, true}, false, {"notice Your settings could not be read."}},
        {"with the ready alert", true, {}, true, {"notice Your settings could not be read.", "readyAlert Ctrl+Shift+2"}},
        {"readable settings", false, {}, false, {"toast Ctrl+Shift+2"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        calls.clear();
        completeOnboarding();
        defaults.setStoredValuesUnreadable(row.unreadable);
        readyNoticeDue = row.readyNoticeDue;
        makeDelegate(row.commandLine).runStartup();
        calls.clear();
        runPosted();
        EXPECT_EQ(calls, row.notices);
        calls.clear();
        runPosted();
        EXPECT_TRUE(calls.empty()) << "said once";
    }
}

// What a save killed in its middle left in the auto-save folder and the last Save As folder is removed at start,
// off the main thread; a running writer's temporary file and every other file stay.
TEST_F(AppDelegateStartupTest, theStartRemovesTemporariesOfSavesCutShortFromTheSaveFolders)
{
    completeOnboarding();
    QTemporaryDir autoSaveFolder;
    QTemporaryDir saveAsFolder;
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(ended, &status, 0), ended);
    const QString gone = QStringLiteral(".Screenshot-2026-12-18-101500.png.%1.1.tmp").arg(ended);
    const QString running = QStringLiteral(".Screenshot-2026-12-18-101501.png.%1.1.tmp").arg(getpid());
    const QString notOurs = QStringLiteral("Screenshot.png.%1.1.tmp").arg(ended);
    for (const QTemporaryDir *folder : {&autoSaveFolder, &saveAsFolder})
        for (const QString &name : {gone, running, notOurs})
            writeFile(folder->filePath(name), "screen content");
    AppDelegate &shell = makeDelegate();
    shell.settings().setAutoSaveDirectory(autoSaveFolder.path());
    shell.settings().setLastSaveDirectory(saveAsFolder.path());

    shell.runStartup();
    EXPECT_TRUE(QFile::exists(autoSaveFolder.filePath(gone))) << "not on the main thread";
    dispatcher.runUtilityTasks();

    for (const QTemporaryDir *folder : {&autoSaveFolder, &saveAsFolder}) {
        EXPECT_FALSE(QFile::exists(folder->filePath(gone)));
        EXPECT_TRUE(QFile::exists(folder->filePath(running)));
        EXPECT_TRUE(QFile::exists(folder->filePath(notOurs)));
    }
    EXPECT_EQ(log.lines().filter("[save] removed 1 temporary file(s) left in").size(), 2)
        << log.lines().join('\n').toStdString();
}

TEST_F(AppDelegateStartupTest, theRecordOpenWhenARunEndedWithoutQuittingIsOfferedBack)
{
    completeOnboarding();
    makeDelegate().runStartup();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    delegate->recents().recordCapture(CapturedImage(QImage(8, 8, QImage::Format_ARGB32_Premultiplied), 1), id);
    // The process ends without the clean exit: the running marker stays behind.
    delegate.reset();
    makeDelegate().runStartup();
    EXPECT_EQ(delegate->recovery().pendingRecordID(), id);
    // A capture request withdraws the offer, also when it is then cancelled.
    delegate->captureArea(std::nullopt, std::nullopt);
    EXPECT_FALSE(delegate->recovery().hasPendingRecord());
}

TEST_F(AppDelegateStartupTest, noMainScreenStillInstallsTheOverlayObservers)
{
    completeOnboarding();
    mainScreen.reset();
    makeDelegate().runStartup();
    EXPECT_FALSE(called("prewarm"));
    EXPECT_TRUE(called("observers"));
}

TEST_F(AppDelegateStartupTest, underWaylandNothingIsMadeReadyAndCapturesShowTheAlert)
{
    ScopedEnvironment session("XDG_SESSION_TYPE", "wayland");
    completeOnboarding();
    makeDelegate().runStartup();
    EXPECT_FALSE(called("warmUpGrabber"));
    EXPECT_FALSE(called("prewarm"));
    EXPECT_FALSE(called("observers"));
    calls.clear();
    runPosted();
    EXPECT_EQ(calls.front(), "alert Capturing needs an X11 session");

    calls.clear();
    delegate->handleAreaHotKey(std::nullopt, true);
    EXPECT_EQ(calls, (Calls{"snapshot", "alert Capturing needs an X11 session"}));
    EXPECT_TRUE(pendingCaptures.empty());
}

// A capture whose record cannot be written (here its folder's place is taken by a file, as a full disk would
// refuse it) is not kept for crash recovery: the user is told once under the tray icon, not at every write.
TEST_F(AppDelegateStartupTest, aCaptureWhoseRecordCannotBeWrittenIsSaidOnce)
{
    completeOnboarding();
    AppDelegate &shell = makeDelegate();
    shell.runStartup();
    runPosted();
    calls.clear();

    const CapturedImage capture(QImage(8, 8, QImage::Format_ARGB32_Premultiplied), 1.0);
    const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
    QFile blocker(QFileInfo(runningMarker()).dir().filePath(id));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    shell.recents().recordCapture(capture, id);
    shell.recents().recordCapture(capture, id);
    shell.recents().queue().sync([] {});
    runPosted();

    EXPECT_EQ(calls, Calls{"notice " + RecentsStore::notKeptTitle.toStdString()});
}
