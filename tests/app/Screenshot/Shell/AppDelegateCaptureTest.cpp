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

    // While a capture runs: a beep and nothing else.
    calls.clear();
    delegate->capture().setCapturing(true);
    delegate->openURLs({"/tmp/three.png"});
    EXPECT_EQ(calls, Calls{"beep"});
    delegate->openURLs({});
    EXPECT_EQ(calls, Calls{"beep"});
}

TEST_F(AppDelegateCaptureTest, aFileStillBeingReadOpensWhenReadUnlessACaptureBeganMeanwhile)
{
    holdLoads = true;
    const CapturedImage picture(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), 1);
    struct Case {
        const char *name;
        bool captureMeanwhile;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"nothing else happened: it opens", false, {"editor"}},
        {"a capture began: a beep, and the capture keeps the screen", true, {"beep"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        delegate->capture().setCapturing(false);
        calls.clear();
        delegate->openURLs({"/tmp/large.png"});
        EXPECT_EQ(calls, Calls{"loadImage /tmp/large.png"});
        ASSERT_TRUE(heldLoad);
        delegate->capture().setCapturing(row.captureMeanwhile);
        calls.clear();
        std::exchange(heldLoad, nullptr)(picture);
        EXPECT_EQ(calls, row.after);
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
