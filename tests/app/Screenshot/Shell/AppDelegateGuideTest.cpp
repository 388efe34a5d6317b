// The guide as the delegate drives it: the area shortcut on the first-capture step closes the guide and then
// captures, refused or missing access opens the right guide, a second request fronts, moves or replaces the
// guide, and the launch-at-login answer is preselected and applied only when it changes the registration.
#include "AppSettings.h"
#include "OnboardingController.h"
#include "ShellFixture.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>

using Outcome = CaptureService::Outcome;

namespace {

class AppDelegateGuideTest : public ShellFixture {
protected:
    // Starts the delegate; an unfinished setup opens the guide on the way.
    void start()
    {
        makeDelegate().runStartup();
        runPosted();
        calls.clear();
    }

    bool pressArea()
    {
        const HotKeyBinding binding = HotKeySlots::defaultBinding(HotKeySlot::Area);
        const bool grabbed = hotKeys.manual.press(binding.keyCode, binding.carbonModifiers);
        runPosted();
        runPosted();
        return grabbed;
    }

    // How many times the guide's window was fronted since the last call, once the activation has come round.
    int frontings()
    {
        clock.advance(WindowPresentation::activationDelay);
        const int moves = windowSystem.desktopMoveCount();
        const int since = moves - fronted;
        fronted = moves;
        return since;
    }

    int count(const std::string &call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    OnboardingModel &guideModel() { return delegate->onboarding()->model(); }

    int fronted = 0;
};

}

TEST_F(AppDelegateGuideTest, theAreaShortcutOnTheFirstCaptureStepClosesTheGuideThenCaptures)
{
    start();
    ASSERT_NE(delegate->onboarding(), nullptr);
    delegate->showOnboarding(OnboardingStep::FirstCapture);
    calls.clear();

    ASSERT_TRUE(pressArea());
    EXPECT_EQ(delegate->onboarding(), nullptr) << "the guide closed";
    EXPECT_FALSE(delegate->onboardingActive());
    EXPECT_TRUE(defaults.value("onboarding.completed").toBool());
    EXPECT_EQ(count("captureArea"), 1);
    EXPECT_EQ(count("snapshot"), 0) << "the guide's capture hands no focus back";
    ASSERT_EQ(captureTriggers.size(), 1u);
    EXPECT_EQ(captureTriggers[0], std::nullopt);

    // Nothing captured: back to the tray only.
    windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    ASSERT_EQ(pendingCaptures.size(), 1u);
    pendingCaptures.front()(Outcome::cancelled());
    EXPECT_EQ(windowSystem.activationPolicy(), vantle::platform::ActivationPolicy::Accessory);
}

TEST_F(AppDelegateGuideTest, theAreaShortcutElsewhereInTheGuideOnlyFrontsIt)
{
    struct Case {
        const char *name;
        OnboardingStep step;
        bool access;
        // On the shortcut step the press is the guide's shortcut test instead.
        int frontings;
    };
    const Case cases[] = {
        {"welcome", OnboardingStep::Welcome, true, 1},
        {"shortcut", OnboardingStep::Shortcut, true, 0},
        {"launch at login", OnboardingStep::LaunchAtLogin, true, 1},
        {"first capture without access", OnboardingStep::FirstCapture, false, 1},
    };
    start();
    ASSERT_NE(delegate->onboarding(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(c.access);
        delegate->showOnboarding(c.step);
        frontings();
        calls.clear();
        delegate->handleAreaHotKey(std::nullopt, true);
        EXPECT_EQ(count("captureArea"), 0);
        ASSERT_NE(delegate->onboarding(), nullptr);
        EXPECT_FALSE(guideModel().isFinished());
        EXPECT_EQ(guideModel().step(), c.step);
        EXPECT_EQ(frontings(), c.frontings);
    }
}

TEST_F(AppDelegateGuideTest, refusedOrMissingAccessOpensTheGuideThatFits)
{
    struct Case {
        const char *name;
        bool completed;
        Outcome outcome;
        // Access as the system reports it when the outcome arrives.
        bool accessAfter;
        bool accessLost;
        bool refused;
        OnboardingStep step;
    };
    const Case cases[] = {
        {"refused although granted, set up", true, Outcome::permissionDenied("capture failed: refused"), true, true,
         true, OnboardingStep::Permission},
        {"refused although granted, not set up", false, Outcome::permissionDenied("capture failed: refused"), true,
         true, true, OnboardingStep::Permission},
        {"refused and not granted, set up", true, Outcome::permissionDenied("capture failed: refused"), false, true,
         false, OnboardingStep::Permission},
        {"refused and not granted, not set up", false, Outcome::permissionDenied("capture failed: refused"), false,
         false, false, OnboardingStep::Permission},
        {"failed without access, set up", true, Outcome::failed("capture failed: grab"), false, true, false,
         OnboardingStep::Permission},
        {"failed without access, not set up", false, Outcome::failed("capture failed: grab"), false, false, false,
         OnboardingStep::Permission},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.reset();
        defaults.setBoolean("onboarding.completed", true);
        permission.setAccess(true);
        start();
        ASSERT_EQ(delegate->onboarding(), nullptr);
        delegate->captureArea(std::nullopt, std::nullopt);
        ASSERT_EQ(pendingCaptures.size(), 1u);
        defaults.setBoolean("onboarding.completed", c.completed);
        permission.setAccess(c.accessAfter);
        auto completion = std::move(pendingCaptures.front());
        pendingCaptures.clear();
        completion(c.outcome);
        clock.advance(WindowPresentation::activationDelay);

        ASSERT_NE(delegate->onboarding(), nullptr);
        EXPECT_EQ(guideModel().isAccessLost(), c.accessLost);
        EXPECT_EQ(guideModel().isRefused(), c.refused);
        EXPECT_EQ(guideModel().step(), c.step);
        EXPECT_EQ(delegate->onboardingActive(), !c.accessLost);
        // A refusal is not a failure: no alert, no failure line.
        EXPECT_EQ(count("failedAlert"), 0);
        EXPECT_TRUE(log.lines().filter("[capture] failed with no editor open").isEmpty());
    }
}

TEST_F(AppDelegateGuideTest, aSecondRequestMovesTheOpenGuideOnlyWhereItMay)
{
    start();
    ASSERT_NE(delegate->onboarding(), nullptr);
    const OnboardingController *first = delegate->onboarding();
    frontings();

    // A plain resume fronts the ordinary guide where it stands.
    delegate->showOnboarding(OnboardingStep::Shortcut);
    EXPECT_EQ(frontings(), 1);
    delegate->showOnboarding(std::nullopt);
    EXPECT_EQ(guideModel().step(), OnboardingStep::Shortcut);
    EXPECT_EQ(frontings(), 1);

    // Access granted: asking for the permission step leaves the guide where it is.
    ASSERT_TRUE(guideModel().granted());
    delegate->showOnboarding(OnboardingStep::Permission);
    EXPECT_EQ(guideModel().step(), OnboardingStep::Shortcut);
    EXPECT_EQ(frontings(), 1);
    delegate->showOnboarding(OnboardingStep::LaunchAtLogin);
    EXPECT_EQ(guideModel().step(), OnboardingStep::LaunchAtLogin);
    EXPECT_EQ(frontings(), 1);
    EXPECT_EQ(delegate->onboarding(), first) << "the same guide all along";

    // Access missing: it moves there.
    permission.setAccess(false);
    guideModel().refreshPermission();
    ASSERT_FALSE(guideModel().granted());
    delegate->showOnboarding(OnboardingStep::Permission);
    EXPECT_EQ(guideModel().step(), OnboardingStep::Permission);
    EXPECT_EQ(frontings(), 1);
    EXPECT_EQ(delegate->onboarding(), first);
}

TEST_F(AppDelegateGuideTest, aPlainResumeReplacesTheAccessLostGuideByAnOrdinaryOne)
{
    completeOnboarding();
    start();
    permission.setAccess(false);
    delegate->captureArea(std::nullopt, std::nullopt);
    ASSERT_NE(delegate->onboarding(), nullptr);
    ASSERT_TRUE(guideModel().isAccessLost());
    EXPECT_FALSE(delegate->onboardingActive());
    QPointer<QWidget> lostWindow = delegate->onboarding()->window();

    // Asking for a step keeps the access-lost guide.
    delegate->showOnboarding(OnboardingStep::Permission);
    ASSERT_NE(delegate->onboarding(), nullptr);
    EXPECT_TRUE(guideModel().isAccessLost());

    delegate->showOnboarding(std::nullopt);
    ASSERT_NE(delegate->onboarding(), nullptr);
    EXPECT_FALSE(guideModel().isAccessLost());
    EXPECT_TRUE(guideModel().isReturningUser());
    EXPECT_EQ(guideModel().steps().size(), OnboardingSteps::all.size());
    EXPECT_EQ(guideModel().step(), OnboardingStep::Welcome);
    EXPECT_TRUE(delegate->onboardingActive());
    EXPECT_TRUE(lostWindow.isNull() || !lostWindow->isVisible()) << "the access-lost window closed";
    ASSERT_NE(delegate->onboarding()->window(), nullptr);
    EXPECT_NE(delegate->onboarding()->window(), lostWindow.data());
}

TEST_F(AppDelegateGuideTest, theLaunchAtLoginAnswerIsPreselectedOnlyOnceChosen)
{
    struct Case {
        const char *name;
        bool chosen;
        bool registered;
        std::optional<bool> preselected;
    };
    const Case cases[] = {
        {"never chosen", false, true, std::nullopt},
        {"chosen, registered", true, true, true},
        {"chosen, not registered", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.reset();
        defaults.setBoolean("onboarding.launchAtLoginChosen", c.chosen);
        QString error;
        ASSERT_TRUE(c.registered ? loginItem.registerItem(&error) : loginItem.unregisterItem(&error));
        start();
        ASSERT_NE(delegate->onboarding(), nullptr);
        EXPECT_EQ(guideModel().launchAtLogin(), c.preselected);
    }
}

TEST_F(AppDelegateGuideTest, applyingTheLaunchAtLoginAnswerChangesTheRegistrationOnlyWhenItDiffers)
{
    start();
    ASSERT_NE(delegate->onboarding(), nullptr);
    const auto apply = guideModel().closures.applyLaunchAtLogin;
    ASSERT_TRUE(apply);
    QString error;
    ASSERT_TRUE(loginItem.unregisterItem(&error));
    const int before = loginItem.callCount();
    int announced = 0;
    QObject::connect(&delegate->settings(), &AppSettings::launchAtLoginChanged, [&] { ++announced; });

    apply(false);
    EXPECT_EQ(loginItem.callCount(), before) << "already not registered";
    EXPECT_EQ(announced, 0);
    apply(true);
    EXPECT_TRUE(loginItem.isRegistered());
    EXPECT_EQ(loginItem.callCount(), before + 1);
    apply(true);
    EXPECT_EQ(loginItem.callCount(), before + 1) << "already registered";
    apply(false);
    EXPECT_FALSE(loginItem.isRegistered());
    EXPECT_EQ(loginItem.callCount(), before + 2);
    EXPECT_EQ(announced, 2);

    // Leaving the launch-at-login step forward with an answer applies it through the same closure.
    delegate->showOnboarding(OnboardingStep::LaunchAtLogin);
    guideModel().setLaunchAtLogin(true);
    guideModel().next();
    EXPECT_TRUE(loginItem.isRegistered());
    EXPECT_TRUE(defaults.value("onboarding.launchAtLoginChosen").toBool());

    // Once the delegate is gone the closure does nothing.
    delegate.reset();
    apply(false);
    EXPECT_TRUE(loginItem.isRegistered());
}
