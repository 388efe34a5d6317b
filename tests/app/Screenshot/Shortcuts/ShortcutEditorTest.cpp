// The row model over the stand-in owner of the shortcuts, the hot-key double and a hand-driven clock: applying,
// clashes, refusals and what the row may then claim, switching, recording, reset, refresh and the 12-second test.
#include "ShortcutEditor.h"
#include "StandInShortcutOwner.h"

#include "platform/HotKeys.h"
#include "platform/ManualClock.h"
#include "platform/ManualHotKeys.h"
#include "platform/MemorySettingsStore.h"
#include "platform/MemorySystemShortcuts.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace CarbonModifier = vantle::platform::CarbonModifier;
using vantle::platform::ManualClock;
using vantle::platform::ManualHotKeys;
using vantle::platform::MemorySettingsStore;
using vantle::platform::MemorySystemShortcuts;
using std::chrono_literals::operator""s;
using Kind = ShortcutTestState::Kind;

namespace {

constexpr quint32 ctrlAltShift = CarbonModifier::command | CarbonModifier::option | CarbonModifier::shift;
// Key code 20 is the 3 key, which no slot uses by default, so applying this combination clashes
// with nothing.
const HotKeyBinding ctrlAltShift3{20, ctrlAltShift};
const HotKeyBinding superShiftA{0, CarbonModifier::control | CarbonModifier::shift};

// Wires a row to its surroundings: the row sends its wishes through hooks to the owner, which
// grabs keys from the hot-key double and reads and writes the store. A key press travels the other
// way, from the double to the owner, which first offers it to the row's test sink and captures
// only if the sink declines.
class ShortcutEditorTest : public ::testing::Test {
protected:
    // The capture action merely notes the slot, so a test can tell a press that captured from one
    // that a running shortcut test used up.
    void SetUp() override { owner.start([this](HotKeySlot slot) { captures.push_back(slot); }); }

    std::unique_ptr<ShortcutEditor> editor(HotKeySlot slot, bool withHooks = true)
    {
        auto made = std::make_unique<ShortcutEditor>(slot, store, clock, desktop);
        if (withHooks) {
            made->setHooks(owner.hooks());
            // The sink answers whether the row has taken a press for its test. Without it, the
            // owner would capture on presses meant for the test.
            owner.installSink(slot, made->owner(), made->testSink());
        }
        return made;
    }

    bool press(const HotKeyBinding &binding) { return hotKeys.press(binding.keyCode, binding.carbonModifiers); }
    bool grabbed(const HotKeyBinding &binding) const { return hotKeys.isGrabbed(binding.keyCode, binding.carbonModifiers); }
    std::optional<HotKeyBinding> stored(HotKeySlot slot) const
    {
        // Reads the store and not the row. A nullopt means that nothing was written and the slot
        // still runs on its default.
        return HotKeyBinding::load(HotKeySlots::storageKey(slot), store);
    }

    // The store and the hot-key double must stay declared above the owner, which is built from
    // them and has to be destroyed first.
    MemorySettingsStore store;
    ManualHotKeys hotKeys;
    ManualClock clock;
    MemorySystemShortcuts desktop;
    StandInShortcutOwner owner{hotKeys, store};
    std::vector<HotKeySlot> captures;
    const HotKeyBinding area = HotKeySlots::defaultBinding(HotKeySlot::Area);
    const HotKeyBinding window = HotKeySlots::defaultBinding(HotKeySlot::Window);
};

}

// A row reads the store when it is created, so the values have to be written before editor() is
// called. While switched off it still reports its stored combination as registered(), but it
// cannot be tested.
TEST_F(ShortcutEditorTest, startsFromTheStoredBindingAndSwitch)
{
    superShiftA.save("hotkey.captureTimed", store);
    store.setBoolean("hotkey.captureTimed.enabled", false);
    const auto timed = editor(HotKeySlot::Timed);
    EXPECT_EQ(timed->binding(), superShiftA);
    EXPECT_EQ(timed->registered(), superShiftA);
    EXPECT_FALSE(timed->enabled());
    EXPECT_FALSE(timed->isDefault());
    EXPECT_FALSE(timed->canTest());
    EXPECT_EQ(timed->test(), ShortcutTestState::idle());
    EXPECT_TRUE(editor(HotKeySlot::Area)->isDefault());
}

// A successful apply swaps the grab, stores the binding and announces the change once. The old
// combination must be released, or it would go on triggering captures.
TEST_F(ShortcutEditorTest, applyingRegistersAndStoresTheNewCombination)
{
    const auto row = editor(HotKeySlot::Area);
    QSignalSpy registeredChanges(row.get(), &ShortcutEditor::registeredChanged);
    row->apply(ctrlAltShift3);
    EXPECT_EQ(row->registered(), ctrlAltShift3);
    EXPECT_FALSE(row->registerFailed());
    EXPECT_TRUE(row->registeredLive());
    EXPECT_EQ(stored(HotKeySlot::Area), ctrlAltShift3);
    EXPECT_TRUE(grabbed(ctrlAltShift3));
    EXPECT_FALSE(grabbed(area));
    EXPECT_EQ(registeredChanges.count(), 1);
    // The same combination again changes nothing observable.
    row->apply(ctrlAltShift3);
    EXPECT_EQ(registeredChanges.count(), 1);
}

// The clash check comes before any registration: the row only sets its message, while its binding,
// its grab and the store stay as they were.
TEST_F(ShortcutEditorTest, aCombinationOfAnotherSlotIsRefusedWithoutRegistering)
{
    const auto row = editor(HotKeySlot::Area);
    row->apply(window);
    EXPECT_EQ(row->taken(), "Super+Shift+2 is already the capture window shortcut. Pick another.");
    EXPECT_EQ(row->binding(), area);
    EXPECT_EQ(row->registered(), area);
    EXPECT_EQ(stored(HotKeySlot::Area), std::nullopt);
    EXPECT_TRUE(grabbed(area));
    // The other slot counts with its stored binding even while switched off.
    store.setBoolean("hotkey.captureTimed.enabled", false);
    // Written straight to the store after the row was made, so the row must look up the other
    // slots when it applies and not when it is created.
    superShiftA.save("hotkey.captureTimed", store);
    row->apply(superShiftA);
    EXPECT_EQ(row->taken(), "Super+Shift+A is already the timed capture shortcut. Pick another.");
}

// After a refusal the row holds two combinations: binding() is the one the user asked for,
// registered() the one in force. The text names both, and the store keeps out the refused one so
// that it does not come back on the next start.
TEST_F(ShortcutEditorTest, aRefusedCombinationKeepsThePreviousOneLive)
{
    hotKeys.holdElsewhere(ctrlAltShift3.keyCode, ctrlAltShift3.carbonModifiers);
    const auto row = editor(HotKeySlot::Area);
    row->apply(ctrlAltShift3);
    EXPECT_TRUE(row->registerFailed());
    EXPECT_TRUE(row->registeredLive());
    EXPECT_EQ(row->binding(), ctrlAltShift3);
    EXPECT_EQ(row->registered(), area);
    EXPECT_EQ(row->refusalText(),
              "Your desktop refused Ctrl+Alt+Shift+3, so Ctrl+Shift+2 is still your shortcut. Pick another.");
    EXPECT_EQ(stored(HotKeySlot::Area), std::nullopt);
    EXPECT_TRUE(press(area));
    EXPECT_EQ(captures, std::vector{HotKeySlot::Area});
}

// Trying a new combination means letting go of the old one, which another program may then take.
// The row must notice that the way back failed too and must not claim that the old shortcut still
// works.
TEST_F(ShortcutEditorTest, aRefusalWhoseRestoreFailsSaysNothingIsLive)
{
    const auto row = editor(HotKeySlot::Area);
    // Another program waits for both combinations: the new one and, once we let go, the old one.
    hotKeys.holdElsewhere(ctrlAltShift3.keyCode, ctrlAltShift3.carbonModifiers);
    hotKeys.holdElsewhere(area.keyCode, area.carbonModifiers);
    row->apply(ctrlAltShift3);
    EXPECT_TRUE(row->registerFailed());
    EXPECT_FALSE(row->registeredLive());
    EXPECT_EQ(row->refusalText(),
              "Your desktop refused Ctrl+Alt+Shift+3, so this shortcut does nothing now. Pick another.");
    // Three slots less this one: the other two keep their grabs.
    EXPECT_EQ(hotKeys.grabCount(), 2);
}

TEST_F(ShortcutEditorTest, aRefusedSwitchOnSaysNothingIsLiveAndKeepsTheSwitchWritten)
{
    store.setBoolean("hotkey.captureWindow.enabled", false);
    // SetUp started the owner while the switch still read as on, so it is started again to follow
    // the value just stored.
    owner.start([this](HotKeySlot slot) { captures.push_back(slot); });
    const auto row = editor(HotKeySlot::Window);
    hotKeys.holdElsewhere(window.keyCode, window.carbonModifiers);
    row->setEnabled(true);
    EXPECT_TRUE(row->registerFailed());
    EXPECT_FALSE(row->registeredLive());
    EXPECT_FALSE(row->canTest());
    EXPECT_EQ(row->refusalText(),
              "Your desktop refused Super+Shift+2, so this shortcut does nothing now. Pick another.");
    // The switch records what the user wants, not whether the grab succeeded, so it stays on in
    // the store despite the refusal.
    EXPECT_TRUE(HotKeyBinding::isEnabled("hotkey.captureWindow", store));
}

// Switching off ends whatever the row was doing and lets go of the keys. Nothing is live
// afterwards, but that was asked for, so it must not show as a failure or bring up a refusal text.
TEST_F(ShortcutEditorTest, switchingOffClearsTheRowAndReleasesTheKeys)
{
    const auto row = editor(HotKeySlot::Area);
    row->setRecording(true);
    row->setRejection(QString("refused"));
    row->setEnabled(false);
    EXPECT_FALSE(row->recording());
    EXPECT_EQ(row->rejection(), std::nullopt);
    EXPECT_EQ(row->test(), ShortcutTestState::idle());
    EXPECT_FALSE(row->registerFailed());
    EXPECT_FALSE(row->registeredLive());
    EXPECT_FALSE(HotKeyBinding::isEnabled("hotkey.captureArea", store));
    EXPECT_FALSE(grabbed(area));
    EXPECT_TRUE(row->refusalText().isEmpty());
}

// A grabbed combination would go to its capture and not reach the recorder, so arming one row
// releases the grabs of all three slots, and ending the recording brings them back.
TEST_F(ShortcutEditorTest, recordingSuspendsEveryShortcutUntilItEnds)
{
    const auto row = editor(HotKeySlot::Area);
    const auto other = editor(HotKeySlot::Window);
    row->setRecording(true);
    EXPECT_EQ(hotKeys.grabCount(), 0);
    // Switching another row on while suspended answers yes; the slot comes back with the resume.
    other->setEnabled(false);
    other->setEnabled(true);
    // Success is reported although nothing is grabbed yet; taking the suspension for a refusal
    // would show a false error.
    EXPECT_FALSE(other->registerFailed());
    EXPECT_EQ(hotKeys.grabCount(), 0);
    // The slot's own combination again: no clash with itself, and registered at once.
    row->apply(area);
    EXPECT_EQ(row->taken(), std::nullopt);
    EXPECT_FALSE(row->registerFailed());
    row->setRecording(false);
    EXPECT_TRUE(grabbed(area));
    EXPECT_TRUE(grabbed(window));
    // One grab per slot again, including the one switched off and on during the suspension.
    EXPECT_EQ(hotKeys.grabCount(), 3);
}

// Reset deletes the stored value and does not write the default in its place, so the slot again
// counts as never changed. It also ends a recording in progress.
TEST_F(ShortcutEditorTest, resetToDefaultRemovesTheStoredBinding)
{
    ctrlAltShift3.save("hotkey.captureArea", store);
    const auto row = editor(HotKeySlot::Area);
    row->setRecording(true);
    row->resetToDefault();
    EXPECT_FALSE(row->recording());
    EXPECT_EQ(row->registered(), area);
    EXPECT_FALSE(store.contains("hotkey.captureArea"));
}

// Area has taken Super+Shift+2, the default of Window. Reset goes through the same clash check as
// apply, and the stored binding may be removed only after that check passes, or the user would
// lose a working combination for one that is not free.
TEST_F(ShortcutEditorTest, resetToAClashingDefaultKeepsTheStoredBinding)
{
    window.save("hotkey.captureArea", store);
    superShiftA.save("hotkey.captureWindow", store);
    const auto row = editor(HotKeySlot::Window);
    row->resetToDefault();
    EXPECT_EQ(row->taken(), "Super+Shift+2 is already the capture area shortcut. Pick another.");
    EXPECT_EQ(stored(HotKeySlot::Window), superShiftA);
}

// Refresh takes over changes made in the store, but not during a recording or a test, where it
// would swap the combination or the switch under the user's hands. The ignored change is not lost:
// the next refresh after the row is idle picks it up.
TEST_F(ShortcutEditorTest, refreshFollowsTheStoreUnlessBusy)
{
    const auto row = editor(HotKeySlot::Area);
    superShiftA.save("hotkey.captureArea", store);
    row->setRecording(true);
    row->refresh();
    EXPECT_EQ(row->registered(), area);
    row->setRecording(false);
    row->refresh();
    EXPECT_EQ(row->registered(), superShiftA);
    EXPECT_EQ(row->binding(), superShiftA);
    store.setBoolean("hotkey.captureArea.enabled", false);
    row->startTest();
    row->refresh();
    // The store already says off, but the running test holds the row at its earlier state.
    EXPECT_TRUE(row->enabled());
    row->stop();
    row->refresh();
    EXPECT_FALSE(row->enabled());
}

// While the row listens, a press of its shortcut passes the test and is used up, so no capture
// starts. Passing also cancels the timeout, which could otherwise turn the result into a failure
// later.
TEST_F(ShortcutEditorTest, thePressDuringATestPassesItAndCapturesNothing)
{
    const auto row = editor(HotKeySlot::Area);
    row->startTest();
    EXPECT_EQ(row->test().kind, Kind::Listening);
    clock.advance(5s);
    EXPECT_TRUE(press(area));
    EXPECT_EQ(row->test(), ShortcutTestState::passed());
    EXPECT_TRUE(captures.empty());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    // Without a test and with another window in front, the press captures as usual.
    EXPECT_TRUE(press(area));
    EXPECT_EQ(captures, std::vector{HotKeySlot::Area});
    // In front, any press of the row's shortcut passes the test.
    row->setFrontmost(true);
    row->failTest();
    EXPECT_TRUE(press(area));
    EXPECT_EQ(row->test(), ShortcutTestState::passed());
    // Still the one capture from before, so the press with the window in front was used up by the
    // row.
    EXPECT_EQ(captures.size(), 1u);
}

TEST_F(ShortcutEditorTest, twelveSilentSecondsFailTheTestWithTheExplanation)
{
    // The desktop is given the row's own combination, so the failure can name a culprit.
    desktop.setShortcuts({{"org.gnome.shell.keybindings", "screenshot", area.keyCode, area.carbonModifiers}});
    const auto row = editor(HotKeySlot::Area);
    row->startTest();
    clock.advance(8s);
    // A second start restarts the twelve seconds.
    row->startTest();
    // 8 + 11 = 19 seconds since the first start but 11 since the second, so the row still listens.
    // Had the first timer survived, it would have fired at 12.
    clock.advance(11s);
    EXPECT_EQ(row->test().kind, Kind::Listening);
    clock.advance(1s);
    EXPECT_EQ(row->test(),
              ShortcutTestState::failed({"Your desktop already uses Ctrl+Shift+2 for \u201CTake a screenshot\u201D, "
                                         "and the system takes that key before any app sees it. Turn it off in "
                                         "Keyboard settings, or pick a different combo.",
                                         HotKeyConflict::Remedy::OpenKeyboardSettings}));
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

// The user can end the wait by saying that nothing happened. The explanation is worked out at
// once, the timer is cancelled, and since this desktop has no shortcuts the blame falls on another
// app.
TEST_F(ShortcutEditorTest, itDidNothingFailsAtOnceBlamingAnotherProgram)
{
    const auto row = editor(HotKeySlot::Window);
    row->startTest();
    row->failTest();
    EXPECT_EQ(row->test().kind, Kind::Failed);
    EXPECT_EQ(row->test().explanation.remedy, HotKeyConflict::Remedy::None);
    EXPECT_TRUE(row->test().explanation.message.contains("Another app may be using Super+Shift+2."));
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

// Stopping ends what cannot go on without the row: a listening test, its timer, a refusal message
// and a recording. A finished result is kept.
TEST_F(ShortcutEditorTest, stoppingEndsTheRowsTemporaryStates)
{
    const auto row = editor(HotKeySlot::Area);
    row->startTest();
    row->setRejection(QString("refused"));
    row->stop();
    EXPECT_EQ(row->test(), ShortcutTestState::idle());
    EXPECT_EQ(row->rejection(), std::nullopt);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    // The sink is gone: the press captures.
    row->setFrontmost(true);
    // Being in front would normally make the row take this press; after stop it goes to the
    // capture.
    EXPECT_TRUE(press(area));
    EXPECT_EQ(captures, std::vector{HotKeySlot::Area});

    const auto armed = editor(HotKeySlot::Window);
    armed->setRecording(true);
    armed->stop();
    // Had stop left the recording's suspension in place, no shortcut would work any more; all
    // three grabs are back.
    EXPECT_FALSE(owner.isSuspended());
    EXPECT_EQ(hotKeys.grabCount(), 3);
    // A passed result stays.
    armed->setFrontmost(true);
    armed->consumeTestPress();
    armed->stop();
    EXPECT_EQ(armed->test(), ShortcutTestState::passed());
}

// The owner may hold the sink longer than the row lives. The sink must therefore notice that its
// editor is gone and answer no, which lets the press capture, and must not reach into a destroyed
// object.
TEST_F(ShortcutEditorTest, theSinkOutlivingItsEditorAnswersNo)
{
    auto row = editor(HotKeySlot::Area);
    const auto sink = row->testSink();
    // With the window in front the row takes a press without a running test, so the yes below
    // needs no startTest.
    row->setFrontmost(true);
    EXPECT_TRUE(sink());
    row.reset();
    EXPECT_FALSE(sink());
}

// Without hooks there is nobody to refuse: the row writes to the store, treats a registration as
// granted and reports the shortcut as live.
TEST_F(ShortcutEditorTest, withoutHooksEverythingIsAccepted)
{
    const auto row = editor(HotKeySlot::Timed, false);
    row->apply(ctrlAltShift3);
    EXPECT_FALSE(row->registerFailed());
    EXPECT_EQ(stored(HotKeySlot::Timed), ctrlAltShift3);
    row->setEnabled(false);
    row->setEnabled(true);
    EXPECT_FALSE(row->registerFailed());
    EXPECT_TRUE(row->registeredLive());
}
