// The grab of each slot on the hot-key double: only the pressed slot's action runs, a second registration
// replaces the first, refusals leave no live keys but keep the binding, and without a way to receive presses
// every registration is refused.
#include "GlobalHotKey.h"
#include "HotKeySlot.h"

#include "platform/ManualHotKeys.h"

#include <gtest/gtest.h>
#include <vector>

using vantle::platform::ManualHotKeys;

namespace {

class GlobalHotKeyTest : public ::testing::Test {
protected:
    // The slot's enum value is the index into `keys`, so the values must stay within 0 to 2. Each
    // action records its own slot, which shows whose action a press ran.
    void registerAll()
    {
        for (const HotKeySlot slot : HotKeySlots::all) {
            keys[static_cast<int>(slot)].registerBinding(HotKeySlots::defaultBinding(slot),
                                                         [this, slot] { pressed.push_back(slot); });
        }
    }

    // Returns whether a grab took the press, which is separate from whether an action ran.
    bool press(const HotKeyBinding &binding) { return hotKeys.press(binding.keyCode, binding.carbonModifiers); }

    // Declared before `keys`, so it is destroyed after them and is still there when their grabs
    // are released.
    ManualHotKeys hotKeys;
    GlobalHotKey keys[3]{{hotKeys, 1}, {hotKeys, 2}, {hotKeys, 3}};
    std::vector<HotKeySlot> pressed;
    const HotKeyBinding area = HotKeySlots::defaultBinding(HotKeySlot::Area);
    const HotKeyBinding window = HotKeySlots::defaultBinding(HotKeySlot::Window);
    // Must differ from every default binding: tests press it as a combination nobody holds, or
    // move a slot to it.
    const HotKeyBinding other{0, 0x1200};
};

}

TEST_F(GlobalHotKeyTest, pressingOneShortcutRunsOnlyItsAction)
{
    registerAll();
    EXPECT_EQ(hotKeys.grabCount(), 3);
    EXPECT_TRUE(press(window));
    EXPECT_EQ(pressed, std::vector{HotKeySlot::Window});
    // A combination nobody holds runs nothing.
    EXPECT_FALSE(press(other));
    // The count is still one from the window press, so the unheld combination added nothing.
    EXPECT_EQ(pressed.size(), 1u);
}

TEST_F(GlobalHotKeyTest, registeringAgainReplacesKeysAndAction)
{
    GlobalHotKey &key = keys[0];
    int first = 0;
    int second = 0;
    key.registerBinding(area, [&] { ++first; });
    key.registerBinding(other, [&] { ++second; });
    // One grab, not two: registering the second binding let go of the first, and the checks below
    // show its action went too.
    EXPECT_EQ(hotKeys.grabCount(), 1);
    EXPECT_FALSE(hotKeys.isGrabbed(area.keyCode, area.carbonModifiers));
    EXPECT_TRUE(press(other));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(key.bound(), other);
    // The same keys again: the old grab goes first, so our own grab does not refuse the new one.
    key.registerBinding(other, [&] { ++first; });
    EXPECT_TRUE(key.isLive());
}

TEST_F(GlobalHotKeyTest, aRefusedCombinationLeavesNoLiveKeysAndKeepsTheBinding)
{
    // Makes the double refuse these keys as if another program had them.
    hotKeys.holdElsewhere(area.keyCode, area.carbonModifiers);
    keys[0].registerBinding(area, [this] { pressed.push_back(HotKeySlot::Area); });
    EXPECT_FALSE(keys[0].isLive());
    EXPECT_EQ(keys[0].bound(), area);
    EXPECT_TRUE(keys[0].hasAction());
    // Once the other program lets go, registering the bound keys brings the slot back.
    hotKeys.releaseElsewhere(area.keyCode, area.carbonModifiers);
    // No action is passed again: the one stored at the refused registration is used, as the
    // following press proves.
    EXPECT_TRUE(keys[0].registerBound());
    EXPECT_TRUE(press(area));
    EXPECT_EQ(pressed, std::vector{HotKeySlot::Area});
}

// Unlike drop(), unregister() also forgets the action, so the slot needs a new one before a press
// can run anything.
TEST_F(GlobalHotKeyTest, unregisteringKeepsTheBindingOnly)
{
    registerAll();
    keys[0].unregister();
    EXPECT_FALSE(keys[0].isLive());
    EXPECT_FALSE(keys[0].hasAction());
    EXPECT_EQ(keys[0].bound(), area);
    EXPECT_FALSE(press(area));
    EXPECT_TRUE(pressed.empty());
    int again = 0;
    keys[0].registerBinding(area, [&] { ++again; });
    EXPECT_TRUE(press(area));
    EXPECT_EQ(again, 1);
}

// Dropping gives up only the grab, so registerBound() alone restores the slot with its old action.
TEST_F(GlobalHotKeyTest, droppingKeepsActionAndBindingForTheReturn)
{
    registerAll();
    keys[1].drop();
    EXPECT_FALSE(keys[1].isLive());
    EXPECT_FALSE(press(window));
    EXPECT_TRUE(keys[1].registerBound());
    EXPECT_TRUE(press(window));
    EXPECT_EQ(pressed, std::vector{HotKeySlot::Window});
    // Rebinding: the new binding is stored, then registered.
    keys[1].setBound(other);
    EXPECT_TRUE(keys[1].registerBound());
    // setBound() changed the stored keys while the old grab was live; registering them must also
    // free the old combination.
    EXPECT_FALSE(hotKeys.isGrabbed(window.keyCode, window.carbonModifiers));
    EXPECT_TRUE(press(other));
}

// setBound() and registerBound() never supply an action. The press still returns true because the
// keys are held, though nothing runs.
TEST_F(GlobalHotKeyTest, liveKeysWithoutAnActionAreSwallowed)
{
    keys[0].setBound(area);
    EXPECT_TRUE(keys[0].registerBound());
    EXPECT_FALSE(keys[0].hasAction());
    EXPECT_TRUE(press(area));
}

TEST_F(GlobalHotKeyTest, withoutADispatcherEveryGrabIsRefused)
{
    hotKeys.setAvailable(false);
    registerAll();
    for (const auto &key : keys)
        EXPECT_FALSE(key.isLive());
    // A retry with the stored binding is refused as well, not just the first registration.
    EXPECT_FALSE(keys[2].registerBound());
    EXPECT_EQ(hotKeys.grabCount(), 0);
}

// The first slot to grab keeps the keys. The refused slot's action must not run, so one press
// records Area alone.
TEST_F(GlobalHotKeyTest, oneCombinationInTwoSlotsIsRefusedTheSecondTime)
{
    keys[0].registerBinding(area, [this] { pressed.push_back(HotKeySlot::Area); });
    keys[1].registerBinding(area, [this] { pressed.push_back(HotKeySlot::Window); });
    EXPECT_TRUE(keys[0].isLive());
    EXPECT_FALSE(keys[1].isLive());
    EXPECT_TRUE(press(area));
    EXPECT_EQ(pressed, std::vector{HotKeySlot::Area});
}

// The outer action replaces the grab and the action of its own slot while it is still running, so
// the callback in progress must survive that replacement. The first press only rebinds; the
// second, on the new keys, records Timed.
TEST_F(GlobalHotKeyTest, anActionMayRebindItsOwnSlot)
{
    keys[0].registerBinding(area, [this] { keys[0].registerBinding(other, [this] { pressed.push_back(HotKeySlot::Timed); }); });
    EXPECT_TRUE(press(area));
    EXPECT_TRUE(press(other));
    EXPECT_EQ(pressed, std::vector{HotKeySlot::Timed});
}

// The inner scope ends the key's life before the last count, so the grab can only have been
// released by its destructor.
TEST_F(GlobalHotKeyTest, destroyingTheObjectReleasesItsKeys)
{
    {
        GlobalHotKey key(hotKeys, 1);
        key.registerBinding(other, [] {});
        EXPECT_EQ(hotKeys.grabCount(), 1);
    }
    EXPECT_EQ(hotKeys.grabCount(), 0);
}
