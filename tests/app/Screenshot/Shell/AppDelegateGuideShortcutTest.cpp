// The guide's shortcut card on the delegate and the hot keys double: a press of the grabbed capture shortcut
// reaches the card's test strip and starts no capture; a press after the pass is the delegate's again; a
// recorded combination is grabbed in place of the old one, and its own press passes the test.
#include "ShellFixture.h"

#include "BPButton.h"
#include "ChoiceRow.h"
#include "HotKeyRecorderField.h"
#include "OnboardingController.h"
#include "ShortcutCard.h"
#include "TestStrip.h"

#include <QKeyEvent>

namespace CarbonModifier = vantle::platform::CarbonModifier;

namespace {

constexpr quint32 ctrlShift = CarbonModifier::command | CarbonModifier::shift;
constexpr quint32 ctrlAlt = CarbonModifier::command | CarbonModifier::option;
constexpr quint32 keyTwo = 19;
constexpr quint32 keyThree = 20;

class AppDelegateGuideShortcutTest : public ShellFixture {
protected:
    void SetUp() override
    {
        makeDelegate().runStartup();
        runPosted();
        ASSERT_NE(delegate->onboarding(), nullptr) << "an unfinished setup opens the guide";
        delegate->showOnboarding(OnboardingStep::Shortcut);
    }

    ShortcutCard *card()
    {
        QWidget *window = delegate->onboarding() ? delegate->onboarding()->window() : nullptr;
        return window ? window->findChild<ShortcutCard *>() : nullptr;
    }

    // A press as the key filter takes it; the delegate handles it on the next pass of the main queue.
    void pressHotKey(quint32 keyCode, quint32 modifiers)
    {
        ASSERT_TRUE(hotKeys.manual.press(keyCode, modifiers));
        runPosted();
    }
};

}

TEST_F(AppDelegateGuideShortcutTest, thePressOfTheGrabbedShortcutPassesTheTestWithoutACapture)
{
    ShortcutCard *shortcut = card();
    ASSERT_NE(shortcut, nullptr);
    TestStrip *strip = shortcut->testStrip();
    strip->testButton()->click();
    ASSERT_EQ(strip->shownPanel(), TestStrip::Panel::Listening);
    pressHotKey(keyTwo, ctrlShift);
    EXPECT_EQ(strip->shownPanel(), TestStrip::Panel::Passed);
    EXPECT_EQ(shortcut->defaultButton(), shortcut->continueButton());
    EXPECT_TRUE(pendingCaptures.empty()) << "the test took the press";

    // Passed: the next press is no longer the test's, and with the guide up it starts no capture either.
    pressHotKey(keyTwo, ctrlShift);
    EXPECT_EQ(strip->shownPanel(), TestStrip::Panel::Passed);
    EXPECT_TRUE(pendingCaptures.empty());
    EXPECT_EQ(delegate->onboarding()->model().step(), OnboardingStep::Shortcut);
}

TEST_F(AppDelegateGuideShortcutTest, aRecordedCombinationIsGrabbedAndItsPressPassesTheTest)
{
    ShortcutCard *shortcut = card();
    ASSERT_NE(shortcut, nullptr);
    shortcut->customRow()->click();
    ASSERT_TRUE(shortcut->recorder()->isRecording());
    EXPECT_FALSE(hotKeys.manual.isGrabbed(keyTwo, ctrlShift)) << "shortcuts rest while the recorder listens";

    // Ctrl+Alt+3 as the window system delivers it: X keycode 12 is the key 3.
    QKeyEvent keys(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, 12, 0, 0);
    shortcut->recorder()->handleKey(keys);
    EXPECT_TRUE(hotKeys.manual.isGrabbed(keyThree, ctrlAlt));
    EXPECT_FALSE(hotKeys.manual.isGrabbed(keyTwo, ctrlShift));
    EXPECT_EQ(HotKeyBinding::load("hotkey.captureArea", defaults), (HotKeyBinding{keyThree, ctrlAlt}));

    TestStrip *strip = shortcut->testStrip();
    EXPECT_EQ(strip->shownPanel(), TestStrip::Panel::Idle);
    pressHotKey(keyThree, ctrlAlt);
    EXPECT_EQ(strip->shownPanel(), TestStrip::Panel::Passed);
    EXPECT_TRUE(pendingCaptures.empty());
    shortcut->continueButton()->click();
    EXPECT_EQ(delegate->onboarding()->model().step(), OnboardingStep::LaunchAtLogin);
}
