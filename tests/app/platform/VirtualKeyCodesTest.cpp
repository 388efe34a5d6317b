// The table of key positions: one to one both ways, the X keycode offset, and keys outside it.
#include "platform/VirtualKeyCodes.h"

#include <gtest/gtest.h>
#include <set>

using vantle::platform::VirtualKeyCodes;

TEST(VirtualKeyCodes, theTableIsOneToOneBothWays)
{
    const auto table = VirtualKeyCodes::table();
    // The fixed size also keeps the loop honest: with an empty table it would check nothing and
    // pass.
    ASSERT_EQ(table.size(), 71u);
    std::set<quint32> virtualKeys;
    std::set<quint32> evdevCodes;
    for (const auto &entry : table) {
        SCOPED_TRACE(entry.virtualKey);
        // The second member of insert's result is false for a value already in the set, so a
        // repeat in either column fails at the entry that repeats it.
        EXPECT_TRUE(virtualKeys.insert(entry.virtualKey).second);
        EXPECT_TRUE(evdevCodes.insert(entry.evdev).second);
        EXPECT_EQ(VirtualKeyCodes::fromEvdev(entry.evdev), entry.virtualKey);
        EXPECT_EQ(VirtualKeyCodes::toEvdev(entry.virtualKey), entry.evdev);
        // An X keycode is the evdev code plus 8: evdev 30 is keycode 38.
        EXPECT_EQ(VirtualKeyCodes::toX11Keycode(entry.virtualKey), entry.evdev + 8);
        EXPECT_EQ(VirtualKeyCodes::fromX11Keycode(entry.evdev + 8), entry.virtualKey);
    }
}

TEST(VirtualKeyCodes, knownPositions)
{
    struct Case {
        const char *name;
        quint32 x11Keycode;
        // Optional because 0 is a real code, the one for A, and cannot stand for "no key".
        std::optional<quint32> virtualKey;
    } cases[] = {
        {"A", 38, 0},
        {"2", 11, 19},
        {"Space", 65, 49},
        {"Escape", 9, 53},
        {"F5", 71, 96},
        {"F12", 96, 111},
        {"Print Screen as F13", 107, 105},
        {"Scroll Lock as F14", 78, 107},
        {"Pause as F15", 127, 113},
        {"F16", 194, 106},
        {"Left arrow: not a shortcut key", 113, std::nullopt},
        {"keypad 1: not a shortcut key", 87, std::nullopt},
        {"below the offset", 3, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Keycode 3 lies below the offset: an unsigned 3 - 8 would wrap to 4294967291, and the
        // answer must still be no key.
        EXPECT_EQ(VirtualKeyCodes::fromX11Keycode(row.x11Keycode), row.virtualKey);
    }
    EXPECT_EQ(VirtualKeyCodes::toX11Keycode(124), std::nullopt); // Right arrow
}
