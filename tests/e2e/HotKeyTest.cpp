// The global shortcuts on a real X server: each default combination presses its slot once, also with Num Lock
// or Caps Lock on and while held; combinations another client holds are refused with the row's texts; an armed
// recorder takes the keys, and what it records is a live shortcut in any window.
//
// Every press is checked by the driver's next report line: the X server keeps the order of key events, so a
// second report of one press would come before the report of the press that follows it.
#include "DriverDesktopTest.h"

#include <X11/keysym.h>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

const std::string recorderTitle = "Shortcut recorder";

const std::vector<unsigned> ctrlShift2{XK_Control_L, XK_Shift_L, XK_2};
const std::vector<unsigned> superShift2{XK_Super_L, XK_Shift_L, XK_2};
const std::vector<unsigned> ctrlAltShift2{XK_Control_L, XK_Alt_L, XK_Shift_L, XK_2};

class HotKeyTest : public DriverDesktopTest {
protected:
    void SetUp() override
    {
        DriverDesktopTest::SetUp();
        driver = session->start({HOTKEY_DRIVER});
        expectNext("ready");
    }

    // The driver's next report line must be exactly this.
    void expectNext(const std::string &expected)
    {
        const auto line = driver->readLine(deadline);
        ASSERT_TRUE(line) << "the driver did not report \"" << expected << "\"";
        EXPECT_EQ(*line, expected);
    }

    void toggle(unsigned lockKeysym) { probe->pressKeys({lockKeysym}); }

    // A click on a spot of the window where nothing reacts to it, until the window manager makes it active.
    void focus(xcb_window_t window)
    {
        const ScreenRect rect = probe->geometry(window);
        const bool active = probe->waitUntil(
            [&] {
                if (probe->activeWindow() == window)
                    return true;
                probe->click(rect.x + 6, rect.bottom() - 6);
                return probe->waitUntil([&] { return probe->activeWindow() == window; }, 500ms);
            },
            deadline);
        ASSERT_TRUE(active) << "the window did not become active";
    }

    void armRecorder(const std::string &slot)
    {
        driver->writeLine("record " + slot);
        expectNext("armed " + slot);
        focus(waitForWindow(recorderTitle));
    }

};

}

TEST_F(HotKeyTest, eachShortcutPressesItsSlotOnceWhateverTheLocks)
{
    for (const unsigned lock : {0u, unsigned(XK_Num_Lock), unsigned(XK_Caps_Lock)}) {
        SCOPED_TRACE(lock);
        if (lock)
            toggle(lock);
        probe->pressKeys(ctrlShift2);
        expectNext("press area");
        probe->pressKeys(superShift2);
        expectNext("press window");
        probe->pressKeys(ctrlAltShift2);
        expectNext("press timed");
        if (lock)
            toggle(lock);
    }
    // Ctrl+2 is nobody's shortcut: the next report is the press that follows it.
    probe->pressKeys({XK_Control_L, XK_2});
    probe->pressKeys(ctrlShift2);
    expectNext("press area");
}

TEST_F(HotKeyTest, aHeldShortcutPressesOnce)
{
    for (const unsigned key : ctrlShift2)
        probe->keyDown(key);
    // The hold itself: a user keeping the keys down past the server's repeat delay.
    std::this_thread::sleep_for(1s);
    for (auto key = ctrlShift2.rbegin(); key != ctrlShift2.rend(); ++key)
        probe->keyUp(*key);
    probe->pressKeys(superShift2);
    expectNext("press area");
    expectNext("press window");
}

TEST_F(HotKeyTest, aCombinationAnotherProgramHoldsIsRefusedAndTheOldOneStaysLive)
{
    const uint16_t alt = probe->modifierMask(XK_Alt_L);
    ASSERT_NE(alt, 0);
    ASSERT_TRUE(probe->grabKey(XK_3, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | alt));
    // Ctrl+Alt+Shift+3: the key code of 3 with Command, Option and Shift.
    driver->writeLine("apply area 20 2816");
    expectNext("refused Your desktop refused Ctrl+Alt+Shift+3, so Ctrl+Shift+2 is still your shortcut. Pick another.");
    probe->pressKeys(ctrlShift2);
    expectNext("press area");
}

TEST_F(HotKeyTest, unknownKeysAndModifierBitsAreRefused)
{
    // Key code 76 has no position in the table; 0x400 is no modifier of ours.
    driver->writeLine("apply area 76 768");
    expectNext("refused Your desktop refused Ctrl+Shift+key76, so Ctrl+Shift+2 is still your shortcut. Pick another.");
    driver->writeLine("apply area 19 1792");
    expectNext("refused Your desktop refused Ctrl+Shift+2, so Ctrl+Shift+2 is still your shortcut. Pick another.");
    probe->pressKeys(ctrlShift2);
    expectNext("press area");
}

TEST_F(HotKeyTest, aNewModifierMappingIsFollowed)
{
    const uint16_t mod3 = XCB_MOD_MASK_3;
    ASSERT_EQ(probe->modifierMask(XK_Num_Lock) & mod3, 0);
    ASSERT_TRUE(probe->moveModifier(XK_Super_L, mod3));
    ASSERT_EQ(probe->modifierMask(XK_Super_L), mod3);
    // Super now sets Mod3: the window shortcut must follow it once the driver has seen the change. Until then
    // the press is lost and the area press after it is the next report.
    const bool followed = probe->waitUntil(
        [&] {
            probe->pressKeys(superShift2);
            probe->pressKeys(ctrlShift2);
            const auto line = driver->readLine(deadline);
            if (line != "press window")
                return false;
            expectNext("press area");
            return true;
        },
        deadline);
    EXPECT_TRUE(followed);
}

TEST_F(HotKeyTest, switchingOnACombinationAnotherProgramHoldsSaysItDoesNothing)
{
    driver->writeLine("enable window off");
    expectNext("enabled window off");
    const uint16_t super = probe->modifierMask(XK_Super_L);
    ASSERT_NE(super, 0);
    ASSERT_TRUE(probe->waitUntil([&] { return probe->grabKey(XK_2, XCB_MOD_MASK_SHIFT | super); }, deadline));
    driver->writeLine("enable window on");
    expectNext("refused Your desktop refused Super+Shift+2, so this shortcut does nothing now. Pick another.");
}

TEST_F(HotKeyTest, theArmedRecorderTakesTheKeysAndWhatItRecordsIsLive)
{
    armRecorder("area");
    probe->pressKeys({XK_Shift_L, XK_a});
    expectNext("rejected Add Ctrl, Alt or Super to the combo \u2014 a plain key would fire while you type.");
    // Still armed, and the shortcuts are suspended: the area shortcut reaches the recorder, not the grab.
    probe->pressKeys(ctrlShift2);
    expectNext("recorded area {\"keyCode\":19,\"carbonModifiers\":768}");

    armRecorder("area");
    probe->pressKeys({XK_Super_L, XK_Shift_L, XK_a});
    expectNext("recorded area {\"keyCode\":0,\"carbonModifiers\":4608}");

    // The new shortcut works in another program's window; the window shortcut after it closes the count.
    const xcb_window_t other = probe->createWindow("Another program", {700, 450, 300, 200});
    ASSERT_TRUE(probe->waitUntil([&] { return probe->isViewable(other); }, deadline));
    focus(other);
    probe->pressKeys({XK_Super_L, XK_Shift_L, XK_a});
    probe->pressKeys(superShift2);
    expectNext("press area");
    expectNext("press window");

    armRecorder("area");
    probe->pressKeys({XK_Control_L, XK_Escape});
    expectNext("cancelled area");
}
