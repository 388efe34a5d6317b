// The Shortcuts tab over the stand-in owner of the shortcuts: the three rows as opened, one recording at a
// time, clashes and refusals in the status line, the reset link, switching off, the shortcut test with its
// failure and links, a write by another process, and what leaving the tab ends.
#include "BPButton.h"
#include "BPKeyCombo.h"
#include "BPSwitch.h"
#include "BlueprintEnvironment.h"
#include "HotKeyRecorderField.h"
#include "RowStatus.h"
#include "SettingsFixture.h"
#include "ShortcutEditorRow.h"
#include "ShortcutsSettingsTab.h"

#include "platform/HotKeys.h"

#include <QLabel>
#include <QTest>

using std::chrono_literals::operator""s;
namespace CarbonModifier = vantle::platform::CarbonModifier;

namespace {

class ShortcutsSettingsTabTest : public ::testing::Test, public SettingsFixture {
protected:
    void SetUp() override { tab.show(); }

    ShortcutEditorRow &row(HotKeySlot slot) { return *tab.row(slot); }
    QString status(HotKeySlot slot) { return row(slot).status()->text(); }
    bool press(const HotKeyBinding &binding) { return hotKeys.press(binding.keyCode, binding.carbonModifiers); }

    const HotKeyBinding area = HotKeySlots::defaultBinding(HotKeySlot::Area);
    const HotKeyBinding window = HotKeySlots::defaultBinding(HotKeySlot::Window);
    const HotKeyBinding superShiftA{0, CarbonModifier::control | CarbonModifier::shift};
    ShortcutsSettingsTab tab{services()};
};

}

TEST_F(ShortcutsSettingsTabTest, opensWithTheThreeDefaultsSwitchedOnAndNoStatus)
{
    const std::vector<std::pair<HotKeySlot, QStringList>> expected{
        {HotKeySlot::Area, {"Ctrl", "Shift", "2"}},
        {HotKeySlot::Window, {"Super", "Shift", "2"}},
        {HotKeySlot::Timed, {"Ctrl", "Alt", "Shift", "2"}},
    };
    for (const auto &[slot, caps] : expected) {
        EXPECT_EQ(row(slot).keyCaps()->keys(), caps);
        EXPECT_TRUE(row(slot).enabledSwitch()->isChecked());
        EXPECT_EQ(row(slot).enabledSwitch()->toolTip(), QString("Turn this shortcut off"));
        EXPECT_TRUE(row(slot).resetLink()->isHidden());
        EXPECT_TRUE(status(slot).isEmpty());
        EXPECT_EQ(row(slot).titleLabel()->text(), HotKeySlots::title(slot));
    }
}

TEST_F(ShortcutsSettingsTabTest, everyRowsKeyCapsFitTheirColumnAtOneSize)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const HotKeySlot slot : HotKeySlots::all) {
        SCOPED_TRACE(HotKeySlots::title(slot).toStdString());
        const BPKeyCombo *caps = row(slot).keyCaps();
        EXPECT_LE(caps->width(), ShortcutEditorRow::comboWidth);
        EXPECT_TRUE(caps->parentWidget()->rect().contains(caps->geometry()));
    }
    // Four words are wider than the column: the timed row's caps take all of it.
    EXPECT_EQ(row(HotKeySlot::Timed).keyCaps()->width(), ShortcutEditorRow::comboWidth);
    // ... and the other rows' caps are drawn at the same size, not larger.
    const auto scaleOf = [&](HotKeySlot slot) {
        const BPKeyCombo *caps = row(slot).keyCaps();
        return double(caps->width()) / caps->sizeHint().width();
    };
    const double timed = scaleOf(HotKeySlot::Timed);
    ASSERT_LT(timed, 1.0);
    for (const HotKeySlot slot : {HotKeySlot::Area, HotKeySlot::Window}) {
        SCOPED_TRACE(HotKeySlots::title(slot).toStdString());
        EXPECT_NEAR(scaleOf(slot), timed, 0.01);
    }
}

TEST_F(ShortcutsSettingsTabTest, theButtonWithTheKeyboardFocusDrawsARingAlongItsEdge)
{
    tab.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    BPButton *change = row(HotKeySlot::Area).changeButton();
    const QImage plain = change->grab().toImage();
    change->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(change->hasFocus());
    const QImage ringed = change->grab().toImage();

    const QColor accent = BlueprintEnvironment::palette(change).acc.toQColor();
    const QPoint edge(0, ringed.height() / 2);
    EXPECT_NE(plain.pixel(edge), ringed.pixel(edge));
    const QColor drawn = ringed.pixelColor(edge);
    EXPECT_NEAR(drawn.red(), accent.red(), 8);
    EXPECT_NEAR(drawn.green(), accent.green(), 8);
    EXPECT_NEAR(drawn.blue(), accent.blue(), 8);
}

TEST_F(ShortcutsSettingsTabTest, startingToRecordInOneRowStopsTheOther)
{
    row(HotKeySlot::Area).changeButton()->click();
    EXPECT_TRUE(tab.editor(HotKeySlot::Area).recording());
    EXPECT_EQ(row(HotKeySlot::Area).changeButton()->text(), QString("Cancel"));
    EXPECT_FALSE(row(HotKeySlot::Area).recorder()->isHidden());
    EXPECT_TRUE(owner.isSuspended());

    row(HotKeySlot::Window).changeButton()->click();
    EXPECT_FALSE(tab.editor(HotKeySlot::Area).recording());
    EXPECT_TRUE(row(HotKeySlot::Area).recorder()->isHidden());
    EXPECT_TRUE(tab.editor(HotKeySlot::Window).recording());
    EXPECT_EQ(status(HotKeySlot::Window), QString("Press the combo you want."));

    row(HotKeySlot::Window).changeButton()->click();
    EXPECT_FALSE(tab.editor(HotKeySlot::Window).recording());
    EXPECT_FALSE(owner.isSuspended());
}

TEST_F(ShortcutsSettingsTabTest, anotherSlotsCombinationIsRefusedAndANewOneOffersTheReset)
{
    row(HotKeySlot::Area).changeButton()->click();
    emit row(HotKeySlot::Area).recorder()->recorded(window);
    EXPECT_TRUE(row(HotKeySlot::Area).status()->isWarning());
    EXPECT_TRUE(status(HotKeySlot::Area).contains("Super+Shift+2"));
    EXPECT_EQ(row(HotKeySlot::Area).keyCaps()->keys(), area.keycaps());

    emit row(HotKeySlot::Area).recorder()->recorded(superShiftA);
    tab.editor(HotKeySlot::Area).setRecording(false);
    EXPECT_EQ(row(HotKeySlot::Area).keyCaps()->keys(), superShiftA.keycaps());
    EXPECT_FALSE(row(HotKeySlot::Area).resetLink()->isHidden());
    EXPECT_EQ(row(HotKeySlot::Area).resetLink()->text(), QString("Reset to Ctrl+Shift+2"));
    EXPECT_EQ(row(HotKeySlot::Window).keyCaps()->keys(), window.keycaps());

    row(HotKeySlot::Area).resetLink()->click();
    EXPECT_EQ(row(HotKeySlot::Area).keyCaps()->keys(), area.keycaps());
    EXPECT_TRUE(row(HotKeySlot::Area).resetLink()->isHidden());
}

TEST_F(ShortcutsSettingsTabTest, bothRefusalsOfTheDesktopReadInTheStatusLine)
{
    hotKeys.holdElsewhere(superShiftA.keyCode, superShiftA.carbonModifiers);
    row(HotKeySlot::Area).changeButton()->click();
    emit row(HotKeySlot::Area).recorder()->recorded(superShiftA);
    EXPECT_EQ(status(HotKeySlot::Area),
              QString("Your desktop refused Super+Shift+A, so Ctrl+Shift+2 is still your shortcut. Pick another."));
    EXPECT_EQ(row(HotKeySlot::Area).keyCaps()->keys(), area.keycaps());
    // Recording suspends every shortcut, and a suspended switch-on is never refused.
    row(HotKeySlot::Area).changeButton()->click();
    ASSERT_FALSE(owner.isSuspended());

    const HotKeyBinding timed = HotKeySlots::defaultBinding(HotKeySlot::Timed);
    row(HotKeySlot::Timed).enabledSwitch()->click();
    hotKeys.holdElsewhere(timed.keyCode, timed.carbonModifiers);
    row(HotKeySlot::Timed).enabledSwitch()->click();
    EXPECT_EQ(status(HotKeySlot::Timed),
              QString("Your desktop refused Ctrl+Alt+Shift+2, so this shortcut does nothing now. Pick another."));
}

TEST_F(ShortcutsSettingsTabTest, aSwitchedOffRowDisablesItsButtonsAndSaysSo)
{
    row(HotKeySlot::Window).enabledSwitch()->click();
    EXPECT_FALSE(tab.editor(HotKeySlot::Window).enabled());
    EXPECT_FALSE(HotKeyBinding::isEnabled(HotKeySlots::storageKey(HotKeySlot::Window), store));
    EXPECT_EQ(status(HotKeySlot::Window), QString("Off: the keys do nothing until you switch this back on."));
    EXPECT_FALSE(row(HotKeySlot::Window).changeButton()->isEnabled());
    EXPECT_FALSE(row(HotKeySlot::Window).testButton()->isEnabled());
    EXPECT_EQ(row(HotKeySlot::Window).enabledSwitch()->toolTip(), QString("Turn this shortcut on"));
    EXPECT_FALSE(press(window));
}

TEST_F(ShortcutsSettingsTabTest, aTestPassesOnThePressAndFailsAfterTwelveSilentSeconds)
{
    row(HotKeySlot::Area).testButton()->click();
    EXPECT_EQ(status(HotKeySlot::Area), QString("Press Ctrl+Shift+2 now…"));
    EXPECT_FALSE(row(HotKeySlot::Area).status()->didNothingLink()->isHidden());
    EXPECT_TRUE(press(area));
    EXPECT_EQ(status(HotKeySlot::Area), QString("Ctrl+Shift+2 works."));
    EXPECT_TRUE(captures.empty());

    row(HotKeySlot::Window).testButton()->click();
    clock.advance(12s);
    EXPECT_TRUE(row(HotKeySlot::Window).status()->isWarning());
    EXPECT_FALSE(status(HotKeySlot::Window).isEmpty());
    EXPECT_TRUE(row(HotKeySlot::Window).status()->keyboardSettingsLink()->isHidden());
    EXPECT_FALSE(row(HotKeySlot::Window).status()->tryAgainLink()->isHidden());
    row(HotKeySlot::Window).status()->tryAgainLink()->click();
    EXPECT_EQ(status(HotKeySlot::Window), QString("Press Super+Shift+2 now…"));
}

TEST_F(ShortcutsSettingsTabTest, whileItsWindowIsActiveAPressIsTheRowsUntilAnotherProgramTakesTheFocus)
{
    tab.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tab));
    EXPECT_TRUE(press(area));
    EXPECT_EQ(status(HotKeySlot::Area), QString("Ctrl+Shift+2 works."));
    EXPECT_TRUE(captures.empty());

    // Qt still counts the window active for a moment; the desktop's word comes first and the press captures.
    windowSystem.activateOtherProgram({.window = 77, .processId = 4242, .windowClass = "Gedit"});
    ASSERT_TRUE(tab.isActiveWindow());
    EXPECT_TRUE(press(area));
    EXPECT_EQ(captures, std::vector<HotKeySlot>{HotKeySlot::Area});
}

TEST_F(ShortcutsSettingsTabTest, onlyADesktopClashOffersTheKeyboardSettings)
{
    desktop.setShortcuts({{"org.gnome.shell.keybindings", "screenshot", area.keyCode, area.carbonModifiers}});
    row(HotKeySlot::Area).testButton()->click();
    row(HotKeySlot::Area).status()->didNothingLink()->click();
    EXPECT_TRUE(status(HotKeySlot::Area).contains("Take a screenshot"));
    BPButton *link = row(HotKeySlot::Area).status()->keyboardSettingsLink();
    ASSERT_FALSE(link->isHidden());
    link->click();
    EXPECT_EQ(opener.keyboardOpenCount(), 1);
}

TEST_F(ShortcutsSettingsTabTest, aWriteByAnotherProcessShowsInTheRows)
{
    store.setBoolean(HotKeySlots::storageKey(HotKeySlot::Timed) + ".enabled", false);
    superShiftA.save(HotKeySlots::storageKey(HotKeySlot::Window), store);
    EXPECT_FALSE(row(HotKeySlot::Timed).enabledSwitch()->isChecked());
    EXPECT_EQ(row(HotKeySlot::Window).keyCaps()->keys(), superShiftA.keycaps());
}

TEST_F(ShortcutsSettingsTabTest, leavingTheTabEndsTheTestAndAComebackListensAgain)
{
    row(HotKeySlot::Area).testButton()->click();
    tab.hide();
    EXPECT_EQ(tab.editor(HotKeySlot::Area).test().kind, ShortcutTestState::Kind::Idle);
    // The sink is gone: the press captures.
    EXPECT_TRUE(press(area));
    EXPECT_EQ(captures, std::vector<HotKeySlot>{HotKeySlot::Area});

    tab.show();
    row(HotKeySlot::Area).testButton()->click();
    EXPECT_TRUE(press(area));
    EXPECT_EQ(captures.size(), 1u);
    EXPECT_EQ(status(HotKeySlot::Area), QString("Ctrl+Shift+2 works."));
}

TEST_F(ShortcutsSettingsTabTest, withoutADelegateTheRowsStillWork)
{
    ShortcutsSettingsTab alone(services(false));
    alone.show();
    alone.row(HotKeySlot::Area)->enabledSwitch()->click();
    EXPECT_FALSE(alone.editor(HotKeySlot::Area).enabled());
    EXPECT_FALSE(alone.editor(HotKeySlot::Area).registerFailed());
}
