// The shortcut hooks: suspension counted by owners, switches written while suspended and applied on resume,
// rebinding and switching on, the area label, and where the guide starts.
#include "ShellFixture.h"

#include "GlobalHotKey.h"

using vantle::platform::ManualHotKeys;

namespace {

class AppDelegateShortcutsTest : public ShellFixture {
protected:
    void SetUp() override
    {
        completeOnboarding();
        makeDelegate().runStartup();
    }

    bool live(HotKeySlot slot) { return delegate->hotKey(slot).isLive(); }
    int liveCount()
    {
        int count = 0;
        for (const HotKeySlot slot : HotKeySlots::all)
            count += live(slot) ? 1 : 0;
        return count;
    }
};

}

TEST_F(AppDelegateShortcutsTest, theLastOfTwoSuspendersBringsBackExactlyTheSwitchedOnShortcuts)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    ASSERT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Timed, false));
    EXPECT_EQ(liveCount(), 2);

    delegate->suspendHotKeys(first);
    delegate->suspendHotKeys(second);
    EXPECT_EQ(liveCount(), 0);
    delegate->resumeHotKeys(first);
    EXPECT_EQ(liveCount(), 0);
    // An owner that does not suspend changes nothing.
    delegate->resumeHotKeys(QUuid::createUuid());
    EXPECT_EQ(liveCount(), 0);
    delegate->resumeHotKeys(second);
    EXPECT_TRUE(live(HotKeySlot::Area));
    EXPECT_TRUE(live(HotKeySlot::Window));
    EXPECT_FALSE(live(HotKeySlot::Timed));
}

TEST_F(AppDelegateShortcutsTest, switchingOffWhileSuspendedIsWrittenAndAppliedOnResume)
{
    const QUuid owner = QUuid::createUuid();
    delegate->suspendHotKeys(owner);
    const int requests = hotKeys.manual.requestCount();
    EXPECT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Window, false));
    EXPECT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Area, true));
    EXPECT_EQ(hotKeys.manual.requestCount(), requests) << "nothing registered while suspended";
    EXPECT_FALSE(HotKeyBinding::isEnabled("hotkey.captureWindow", defaults));
    delegate->resumeHotKeys(owner);
    EXPECT_TRUE(live(HotKeySlot::Area));
    EXPECT_FALSE(live(HotKeySlot::Window));
    EXPECT_TRUE(live(HotKeySlot::Timed));
}

TEST_F(AppDelegateShortcutsTest, switchingOnTable)
{
    // Already registered: true, no new grab.
    const int requests = hotKeys.manual.requestCount();
    EXPECT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Area, true));
    EXPECT_EQ(hotKeys.manual.requestCount(), requests);
    // Off, then on again: registered again.
    EXPECT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Area, false));
    EXPECT_FALSE(live(HotKeySlot::Area));
    EXPECT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Area, true));
    EXPECT_TRUE(live(HotKeySlot::Area));
    // Held by another program: false, but the switch is written.
    EXPECT_TRUE(delegate->setShortcutEnabled(HotKeySlot::Window, false));
    const HotKeyBinding window = HotKeySlots::defaultBinding(HotKeySlot::Window);
    hotKeys.manual.holdElsewhere(window.keyCode, window.carbonModifiers);
    EXPECT_FALSE(delegate->setShortcutEnabled(HotKeySlot::Window, true));
    EXPECT_TRUE(HotKeyBinding::isEnabled("hotkey.captureWindow", defaults));
}

TEST_F(AppDelegateShortcutsTest, rebindingRegistersTheNewKeysEvenWhileSuspendedAndSwitchesOn)
{
    delegate->setShortcutEnabled(HotKeySlot::Area, false);
    const QUuid owner = QUuid::createUuid();
    delegate->suspendHotKeys(owner);
    const HotKeyBinding binding{18, 0x300};
    EXPECT_TRUE(delegate->rebind(HotKeySlot::Area, binding));
    EXPECT_TRUE(hotKeys.manual.isGrabbed(18, 0x300));
    EXPECT_FALSE(hotKeys.manual.isGrabbed(19, 0x300));
    EXPECT_TRUE(HotKeyBinding::isEnabled("hotkey.captureArea", defaults));
    EXPECT_FALSE(defaults.contains("hotkey.captureArea")) << "the caller stores the binding";
    // A refused registration answers false.
    hotKeys.manual.holdElsewhere(20, 0x300);
    EXPECT_FALSE(delegate->rebind(HotKeySlot::Area, HotKeyBinding{20, 0x300}));
}

TEST_F(AppDelegateShortcutsTest, theAreaLabelFollowsTheStoredBindingAndItsSwitch)
{
    EXPECT_EQ(delegate->areaShortcutLabel(), "Ctrl+Shift+2");
    HotKeyBinding{18, 0x1300}.save("hotkey.captureArea", defaults);
    EXPECT_EQ(delegate->areaShortcutLabel(), "Super+Ctrl+Shift+1");
    delegate->setShortcutEnabled(HotKeySlot::Area, false);
    EXPECT_EQ(delegate->areaShortcutLabel(), std::nullopt);
}

TEST_F(AppDelegateShortcutsTest, theShortcutEditorsHooksReachTheDelegate)
{
    ShortcutEditor::Hooks hooks = delegate->shortcutHooks();
    const QUuid owner = QUuid::createUuid();
    hooks.suspendHotKeys(owner);
    EXPECT_TRUE(delegate->areHotKeysSuspended());
    hooks.installSink(HotKeySlot::Timed, owner, [] { return true; });
    EXPECT_TRUE(delegate->hasTestSink(HotKeySlot::Timed));
    hooks.removeSink(HotKeySlot::Timed, owner);
    EXPECT_FALSE(delegate->hasTestSink(HotKeySlot::Timed));
    hooks.resumeHotKeys(owner);
    EXPECT_EQ(liveCount(), 3);
    EXPECT_TRUE(hooks.setEnabled(HotKeySlot::Window, false));
    EXPECT_FALSE(live(HotKeySlot::Window));
    EXPECT_TRUE(hooks.rebind(HotKeySlot::Window, HotKeyBinding{21, 0x1200}));
    EXPECT_TRUE(hotKeys.manual.isGrabbed(21, 0x1200));
    // Once the delegate is gone the hooks do nothing.
    delegate.reset();
    EXPECT_FALSE(hooks.rebind(HotKeySlot::Area, HotKeyBinding{18, 0x300}));
}

TEST_F(AppDelegateShortcutsTest, theGuideStartsWhereTheSetupStopped)
{
    struct Case {
        const char *name;
        bool completed;
        const char *saved;
        bool asked;
        bool access;
        std::optional<OnboardingStep> requested;
        OnboardingStep expected;
    };
    const Case cases[] = {
        {"asked for", false, "shortcut", false, false, OnboardingStep::FirstCapture, OnboardingStep::FirstCapture},
        {"returning user", true, "shortcut", true, false, std::nullopt, OnboardingStep::Welcome},
        {"nothing saved", false, nullptr, false, false, std::nullopt, OnboardingStep::Welcome},
        {"nothing saved, access asked", false, nullptr, true, false, std::nullopt, OnboardingStep::Permission},
        {"a bad name counts as nothing", false, "later", false, true, std::nullopt, OnboardingStep::Welcome},
        {"after permission without access", false, "launchAtLogin", false, false, std::nullopt,
         OnboardingStep::Permission},
        {"after permission with access", false, "launchAtLogin", false, true, std::nullopt,
         OnboardingStep::LaunchAtLogin},
        {"at permission", false, "permission", false, false, std::nullopt, OnboardingStep::Permission},
        {"before permission", false, "welcome", true, false, std::nullopt, OnboardingStep::Welcome},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setBoolean("onboarding.completed", c.completed);
        defaults.remove("onboarding.step");
        if (c.saved != nullptr)
            defaults.setString("onboarding.step", c.saved);
        defaults.setBoolean("permission.screenRecording.asked", c.asked);
        permission.setAccess(c.access);
        EXPECT_EQ(delegate->onboardingStartStep(c.requested), c.expected);
    }
}

TEST_F(AppDelegateShortcutsTest, aClosedGuideGivesBackExactlyWhatItSet)
{
    const QUuid guideToken = QUuid::createUuid();
    delegate->suspendHotKeys(guideToken);
    delegate->installTestSink(HotKeySlot::Area, guideToken, [] { return true; });
    calls.clear();
    delegate->onboardingClosed(guideToken);
    EXPECT_EQ(liveCount(), 3);
    EXPECT_FALSE(delegate->hasTestSink(HotKeySlot::Area));
    EXPECT_TRUE(called("warmUpGrabber")) << "access is granted: the capture is made ready";

    // A sink the settings installed meanwhile is not the guide's to remove.
    delegate->suspendHotKeys(guideToken);
    delegate->installTestSink(HotKeySlot::Area, QUuid::createUuid(), [] { return true; });
    delegate->onboardingClosed(guideToken);
    EXPECT_TRUE(delegate->hasTestSink(HotKeySlot::Area));
    EXPECT_EQ(liveCount(), 3);
}
