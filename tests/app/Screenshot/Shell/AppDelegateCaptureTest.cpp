// Capture requests through the delegate: test sinks consume presses, the press only takes the time and posts
// the work, the gate withdraws the recovery offer and sends a capture without access to the permission flow,
// outcomes hand focus back or raise one failure alert at a time, and opened files follow their rules; the
// delegate's own failure alert quits for a relaunch only on "Quit & Reopen".
#include "OnboardingController.h"
#include "ShellFixture.h"

#include "FakeEditor.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"
#include "Relaunch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <map>

using Calls = std::vector<std::string>;
using Outcome = CaptureService::Outcome;

namespace {

class AppDelegateCaptureTest : public ShellFixture {
protected:
    void SetUp() override
    {
        completeOnboarding();
        makeDelegate().runStartup();
        runPosted();
        calls.clear();
    }

    void answer(const Outcome &outcome)
    {
        ASSERT_FALSE(pendingCaptures.empty());
        auto completion = std::move(pendingCaptures.front());
        pendingCaptures.erase(pendingCaptures.begin());
        completion(outcome);
    }

    bool press(HotKeySlot slot)
    {
        const HotKeyBinding binding = HotKeySlots::defaultBinding(slot);
        return hotKeys.manual.press(binding.keyCode, binding.carbonModifiers);
    }
};

}

TEST_F(AppDelegateCaptureTest, aPressTakesTheTimeAtOnceAndCapturesOnALaterPass)
{
    clock.advance(std::chrono::milliseconds(500));
    const auto pressedAt = clock.preciseNow();
    ASSERT_TRUE(press(HotKeySlot::Area));
    EXPECT_TRUE(calls.empty()) << "no capture work inside the key event";
    clock.advance(std::chrono::milliseconds(30));
    runPosted();
    EXPECT_EQ(calls, (Calls{"snapshot", "captureArea"}));
    ASSERT_EQ(captureTriggers.size(), 1u);
    EXPECT_EQ(captureTriggers[0], pressedAt);

    ASSERT_TRUE(press(HotKeySlot::Window));
    runPosted();
    EXPECT_EQ(calls, (Calls{"snapshot", "captureArea", "snapshot", "captureWindow"}));
}

TEST_F(AppDelegateCaptureTest, aListeningShortcutTestConsumesThePress)
{
    const QUuid owner = QUuid::createUuid();
    int fed = 0;
    delegate->installTestSink(HotKeySlot::Area, owner, [&] {
        ++fed;
        return true;
    });
    ASSERT_TRUE(press(HotKeySlot::Area));
    runPosted();
    EXPECT_EQ(fed, 1);
    EXPECT_TRUE(calls.empty());

    // A sink that lets the press through, and one removed by its owner, leave the capture to go on.
    delegate->installTestSink(HotKeySlot::Area, owner, [&] {
        ++fed;
        return false;
    });
    delegate->handleAreaHotKey(std::nullopt, false);
    EXPECT_EQ(fed, 2);
    EXPECT_EQ(calls, Calls{"captureArea"});
    delegate->removeTestSink(HotKeySlot::Area, QUuid::createUuid());
    EXPECT_TRUE(delegate->hasTestSink(HotKeySlot::Area)) << "another owner's sink stays";
    delegate->removeTestSink(HotKeySlot::Area, owner);
    EXPECT_FALSE(delegate->hasTestSink(HotKeySlot::Area));
}

TEST_F(AppDelegateCaptureTest, cancellingHandsFocusBackAndAFailureDoesNot)
{
    snapshot = CaptureFocus::Snapshot{42, 7, {}, {}};
    delegate->handleAreaHotKey(std::nullopt, true);
    answer(Outcome::cancelled());
    EXPECT_EQ(calls, (Calls{"snapshot", "captureArea", "handBack"}));

    calls.clear();
    delegate->handleWindowHotKey(std::nullopt);
    answer(Outcome::failed("capture failed: x"));
    EXPECT_FALSE(called("handBack"));
    // Without a snapshot there is nothing to hand back.
    calls.clear();
    delegate->handleAreaHotKey(std::nullopt, false);
    answer(Outcome::cancelled());
    EXPECT_EQ(calls, Calls{"captureArea"});
}

TEST_F(AppDelegateCaptureTest, aFailureWithNoEditorShowsOneAlertAtATime)
{
    windowSystem.setActive(true);
    windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    for (int attempt = 0; attempt < 2; ++attempt) {
        delegate->captureArea(std::nullopt, std::nullopt);
        answer(Outcome::failed(QStringLiteral("capture failed: attempt %1").arg(attempt)));
        clock.advance(WindowPresentation::activationDelay);
    }
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "failedAlert"), 1);
    EXPECT_TRUE(log.lines().contains("[capture] failed with no editor open: capture failed: attempt 0"));
    EXPECT_TRUE(log.lines().contains("[capture] failed with no editor open: capture failed: attempt 1"));
    EXPECT_TRUE(delegate->isCaptureFailedAlertShowing());

    // Once it is closed the next failure shows it again.
    ASSERT_TRUE(failedAlertClosed);
    failedAlertClosed();
    EXPECT_FALSE(delegate->isCaptureFailedAlertShowing());
    delegate->captureArea(std::nullopt, std::nullopt);
    answer(Outcome::failed("capture failed: again"));
    clock.advance(WindowPresentation::activationDelay);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "failedAlert"), 2);
}

TEST_F(AppDelegateCaptureTest, aFailureWithTheEditorVisibleOnlyShowsInTheEditor)
{
    FakeEditor editor;
    editor.show();
    delegate->recents().setActiveEditor(&editor);
    delegate->captureArea(std::nullopt, std::nullopt);
    answer(Outcome::failed("capture failed: x"));
    clock.advance(WindowPresentation::activationDelay);
    EXPECT_FALSE(called("failedAlert"));
    EXPECT_TRUE(log.lines().filter("[capture] failed with no editor open").isEmpty());
}

TEST_F(AppDelegateCaptureTest, withoutAccessNoRequestCapturesAndAnUnfinishedSetupOpensTheGuide)
{
    permission.setAccess(false);
    int guideChanges = 0;
    QObject::connect(delegate.get(), &AppDelegate::onboardingActiveChanged, [&] { ++guideChanges; });
    delegate->captureArea(std::nullopt, std::nullopt);
    delegate->captureWindow(std::nullopt, std::nullopt);
    delegate->timedCaptureFired(false);
    EXPECT_TRUE(pendingCaptures.empty());
    // Setup finished: the access-lost form, which does not count as the guide being active. Later requests
    // only front it.
    EXPECT_EQ(guideChanges, 0);
    ASSERT_NE(delegate->onboarding(), nullptr);
    EXPECT_TRUE(delegate->onboarding()->model().isAccessLost());
    delegate->onboarding()->close();
    EXPECT_EQ(delegate->onboarding(), nullptr);
    // Setup unfinished: the ordinary guide at its permission step.
    defaults.setBoolean("onboarding.completed", false);
    delegate->captureArea(std::nullopt, std::nullopt);
    EXPECT_GE(guideChanges, 1);
    ASSERT_NE(delegate->onboarding(), nullptr);
    EXPECT_EQ(delegate->onboarding()->model().step(), OnboardingStep::Permission);
    EXPECT_FALSE(delegate->onboarding()->model().isAccessLost());
    EXPECT_TRUE(pendingCaptures.empty());
}

TEST_F(AppDelegateCaptureTest, everyCaptureThatPassesTheGateWithdrawsTheRecoveryOffer)
{
    for (const auto &outcome : {Outcome::cancelled(), Outcome::failed("capture failed: x"), Outcome::busy()}) {
        delegate->recovery().setPendingRecordID("record");
        delegate->captureWindow(std::nullopt, std::nullopt);
        EXPECT_FALSE(delegate->recovery().hasPendingRecord());
        answer(outcome);
    }
    // A request stopped at the gate leaves it.
    permission.setAccess(false);
    delegate->recovery().setPendingRecordID("record");
    delegate->captureArea(std::nullopt, std::nullopt);
    EXPECT_TRUE(delegate->recovery().hasPendingRecord());
}

TEST_F(AppDelegateCaptureTest, openedFilesFollowTheirRules)
{
    // Unreadable: only the status says so.
    delegate->openURLs({"/tmp/missing.png"});
    EXPECT_EQ(delegate->capture().status(), "couldn't read missing.png");
    EXPECT_TRUE(editorShown.empty());

    // Two at once: only the first opens; a readable one clears status and offer and reaches the editor.
    loadedImage = CapturedImage(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), 1);
    delegate->recovery().setPendingRecordID("record");
    calls.clear();
    delegate->openURLs({"/tmp/one.png", "/tmp/two.png"});
    EXPECT_EQ(calls, (Calls{"loadImage /tmp/one.png", "editor"}));
    EXPECT_EQ(delegate->capture().status(), "");
    EXPECT_FALSE(delegate->recovery().hasPendingRecord());

    // While a capture runs the file is read all the same (what becomes of it is the ordering test's), and no list
    // at all opens nothing.
    calls.clear();
    delegate->capture().setCapturing(true);
    delegate->openURLs({"/tmp/three.png"});
    EXPECT_EQ(calls, Calls{"loadImage /tmp/three.png"});
    delegate->openURLs({});
    EXPECT_EQ(calls, Calls{"loadImage /tmp/three.png"});
}

// Files are read in the background, so requests overlap: the picture asked for last is the one that stays on screen,
// whichever read ends first. A capture keeps the screen while it runs; a file read meanwhile waits for its end and is
// shown then unless the capture published a picture asked for after the file. Nothing asked for last is dropped
// without a word: a file that cannot be read says so once the screen is free.
TEST_F(AppDelegateCaptureTest, thePictureAskedForLastWinsWhicheverReadEndsFirst)
{
    holdLoads = true;
    // Each picture is told apart by its width.
    const auto picture = [](int width) { return CapturedImage(QImage(width, 4, QImage::Format_ARGB32_Premultiplied), 1); };
    const std::map<std::string, int> widths = {{"a", 4}, {"b", 6}, {"capture", 8}, {"record", 10}};
    struct Case {
        const char *name;
        std::vector<std::string> steps;
        std::vector<int> shown;
        std::string status;
    };
    const Case cases[] = {
        {"two files, the first read last: the second stays", {"open a", "open b", "read b", "read a"}, {6}, ""},
        {"two files, the first read first: only the second shows", {"open a", "open b", "read a", "read b"}, {6}, ""},
        {"a capture published while a file was read stays",
         {"open a", "capture", "published", "read a"}, {8}, "captured"},
        {"a file read during a capture that then published: the capture stays",
         {"open a", "capture", "read a", "published"}, {8}, "captured"},
        {"a file read during a capture that was cancelled shows after it",
         {"open a", "capture", "read a", "cancelled"}, {4}, ""},
        {"a file asked for during a capture and read during it shows after the capture",
         {"capture", "open a", "read a", "published"}, {8, 4}, ""},
        {"a file asked for during a capture and read after it shows",
         {"capture", "open a", "published", "read a"}, {8, 4}, ""},
        {"a record reopened while a file was read stays", {"open a", "reopen", "read a"}, {10}, ""},
        {"a file that cannot be read during a capture says so after it",
         {"capture", "open a", "fail a", "cancelled"}, {}, "couldn't read a.png"},
        {"a superseded file that cannot be read says nothing", {"open a", "open b", "fail a", "read b"}, {6}, ""},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        heldLoads.clear();
        pendingCaptures.clear();
        delegate->capture().setStatus(QString());
        std::map<std::string, size_t> loads;
        std::vector<int> shown;
        const QMetaObject::Connection watch = QObject::connect(
            &delegate->capture(), &CaptureService::capturedChanged, [&] {
                if (delegate->capture().captured())
                    shown.push_back(int(delegate->capture().captured()->width()));
            });
        for (const std::string &step : row.steps) {
            const std::string verb = step.substr(0, step.find(' '));
            const std::string file = step.substr(step.find(' ') + 1);
            if (verb == "open") {
                loads[file] = heldLoads.size();
                delegate->openURLs({QString::fromStdString("/tmp/" + file + ".png")});
                ASSERT_EQ(heldLoads.size(), loads[file] + 1);
            } else if (verb == "read") {
                heldLoads.at(loads.at(file))(picture(widths.at(file)));
            } else if (verb == "fail") {
                heldLoads.at(loads.at(file))(std::nullopt);
            } else if (step == "capture") {
                delegate->captureArea(std::nullopt, std::nullopt);
                ASSERT_EQ(pendingCaptures.size(), 1u);
                // The capture service marks the capture under way as it begins.
                delegate->capture().setCapturing(true);
            } else if (step == "published") {
                delegate->capture().finish(QStringLiteral("captured"), picture(widths.at("capture")));
                answer(Outcome::captured());
            } else if (step == "cancelled") {
                delegate->capture().finish(QString(), std::nullopt);
                answer(Outcome::cancelled());
            } else if (step == "reopen") {
                delegate->showRestoredCapture(picture(widths.at("record")));
            } else {
                FAIL() << "unknown step " << step;
            }
        }
        QObject::disconnect(watch);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(delegate->capture().status().toStdString(), row.status);
        EXPECT_FALSE(delegate->capture().isCapturing());
    }
}

TEST_F(AppDelegateCaptureTest, captureDisabledFollowsTheCaptureAndSignalsChanges)
{
    int changes = 0;
    QObject::connect(delegate.get(), &AppDelegate::captureDisabledChanged, [&] { ++changes; });
    delegate->capture().setCapturing(true);
    EXPECT_TRUE(delegate->captureDisabled());
    delegate->capture().setCapturing(false);
    EXPECT_FALSE(delegate->captureDisabled());
    EXPECT_EQ(changes, 2);
    // The timed capture does not start while disabled, nor does a fired countdown capture.
    delegate->capture().setCapturing(true);
    delegate->timedCaptureFired(false);
    delegate->startTimedCapture(CaptureFocus::Snapshot{1, 2, {}, {}});
    EXPECT_TRUE(calls.empty());
}

TEST_F(AppDelegateCaptureTest, aFiredCountdownCapturesOnlyWhileAccessLasts)
{
    delegate->timedCaptureFired(true);
    EXPECT_EQ(calls, (Calls{"snapshot", "captureArea"}));
    calls.clear();
    permission.setAccess(false);
    delegate->timedCaptureFired(true);
    EXPECT_TRUE(calls.empty()) << "access was lost during the countdown";
    // A countdown started without access goes on to the gate, which opens the permission flow.
    delegate->timedCaptureFired(false);
    EXPECT_EQ(calls, Calls{"snapshot"});
}

TEST_F(AppDelegateCaptureTest, theSampleImageOpensLikeACaptureWhenOneIsMade)
{
    delegate->loadSampleCapture();
    EXPECT_TRUE(editorShown.empty()) << "no sample: nothing happens";
    CapturedImage sample(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), 2);
    sample.isSample = true;
    sampleImage = sample;
    delegate->recovery().setPendingRecordID("record");
    delegate->loadSampleCapture();
    EXPECT_EQ(editorShown.size(), 1u);
    EXPECT_EQ(delegate->capture().status(), "sample image \u2014 nothing was captured");
    EXPECT_FALSE(delegate->recovery().hasPendingRecord());
}

TEST_F(AppDelegateCaptureTest, theGuidesCaptureRunsOnALaterPassWithoutASnapshot)
{
    windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    delegate->captureNowFromGuide();
    EXPECT_TRUE(calls.empty());
    runPosted();
    EXPECT_EQ(calls, Calls{"captureArea"});
    answer(Outcome::cancelled());
    // Nothing was captured: back to the tray only.
    EXPECT_EQ(windowSystem.activationPolicy(), vantle::platform::ActivationPolicy::Accessory);
}

namespace {

// The delegate's own capture-failed alert, answered as a user would.
class AppDelegateFailedAlertTest : public AppDelegateCaptureTest {
protected:
    void SetUp() override
    {
        ordinaryFailedAlert = true;
        AppDelegateCaptureTest::SetUp();
        relaunchAfterQuit = false;
        windowSystem.setActive(true);
        windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    }

    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(window))
                delete window;
        }
        relaunchAfterQuit = false;
    }

    static QMessageBox *shownAlert()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    static QAbstractButton *button(QMessageBox *box, const QString &label)
    {
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == label)
                return candidate;
        }
        return nullptr;
    }
};

}

TEST_F(AppDelegateFailedAlertTest, quitAndReopenAsksForTheRelaunchAndQuitsWhileOkOnlyCloses)
{
    struct Case {
        const char *answer;
        bool reopens;
    } cases[] = {{"OK", false}, {"Quit & Reopen", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        calls.clear();
        delegate->captureArea(std::nullopt, std::nullopt);
        answer(Outcome::failed("capture failed: grab"));
        QMessageBox *box = shownAlert();
        ASSERT_NE(box, nullptr) << "no alert after a failed capture";
        EXPECT_EQ(box->text(), "That capture didn't go through");
        EXPECT_TRUE(delegate->isCaptureFailedAlertShowing());
        QAbstractButton *chosen = button(box, QString::fromUtf8(c.answer));
        ASSERT_NE(chosen, nullptr);
        chosen->click();
        EXPECT_FALSE(delegate->isCaptureFailedAlertShowing());
        EXPECT_EQ(relaunchAfterQuit, c.reopens);
        EXPECT_EQ(called("relaunch"), c.reopens);
        EXPECT_EQ(called("exit 0"), c.reopens);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shownAlert(), nullptr);
    }
}
