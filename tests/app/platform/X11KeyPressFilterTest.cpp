// Root key events turned into fresh presses: the lock bits cleared, auto-repeat of either kind ignored, a real
// second press kept, and a key whose release went elsewhere not muted for good.
#include "platform/X11KeyPressFilter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using vantle::platform::X11KeyPressFilter;
using Press = X11KeyPressFilter::Press;

namespace {

constexpr quint16 numLock = XCB_MOD_MASK_2;
constexpr quint16 ctrlShiftMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
constexpr quint8 keyTwo = 11;

struct Event {
    bool press;
    quint32 time;
};

// The number of presses that run a grab over a sequence of events of one key.
int freshPresses(const std::vector<Event> &events)
{
    X11KeyPressFilter filter;
    int count = 0;
    for (const Event &event : events) {
        if (event.press)
            count += filter.press(keyTwo, ctrlShiftMask, event.time).has_value();
        else
            filter.release(keyTwo, event.time);
    }
    return count;
}

}

TEST(X11KeyPressFilter, clearsTheLockBits)
{
    X11KeyPressFilter filter;
    filter.setNumLockMask(numLock);
    struct Case {
        const char *name;
        quint16 state;
    } cases[] = {
        {"plain", ctrlShiftMask},
        {"Caps Lock", ctrlShiftMask | XCB_MOD_MASK_LOCK},
        {"Num Lock", ctrlShiftMask | numLock},
        {"both", ctrlShiftMask | XCB_MOD_MASK_LOCK | numLock},
        {"a mouse button held", ctrlShiftMask | XCB_KEY_BUT_MASK_BUTTON_1},
        {"a second keyboard group", ctrlShiftMask | 0x2000},
    };
    quint32 time = 1000;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        time += 5000;
        EXPECT_EQ(filter.press(keyTwo, row.state, time), (Press{keyTwo, ctrlShiftMask}));
        filter.release(keyTwo, time + 50);
    }
}

TEST(X11KeyPressFilter, keepsOtherModifiers)
{
    X11KeyPressFilter filter;
    filter.setNumLockMask(numLock);
    // Mod4 (Super here) is no lock: it stays.
    EXPECT_EQ(filter.cleanModifiers(XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | numLock),
              XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
}

TEST(X11KeyPressFilter, autoRepeatRunsNothing)
{
    struct Case {
        const char *name;
        std::vector<Event> events;
        int presses;
    } cases[] = {
        {"one press", {{true, 100}, {false, 180}}, 1},
        {"detectable repeat: presses without releases",
         {{true, 100}, {true, 760}, {true, 800}, {true, 840}, {false, 1100}}, 1},
        {"plain repeat: release and press at the same time",
         {{true, 100}, {false, 760}, {true, 760}, {false, 800}, {true, 800}, {false, 1100}}, 1},
        {"two real presses", {{true, 100}, {false, 180}, {true, 260}, {false, 330}}, 2},
        {"a release at another time is a real one", {{true, 100}, {false, 760}, {true, 761}}, 2},
        {"synthetic quick presses in one millisecond", {{true, 100}, {false, 101}, {true, 101}, {false, 101}}, 2},
        {"plain repeat long after a quick start", {{true, 100}, {false, 700}, {true, 700}, {false, 740}, {true, 740}}, 1},
        {"a release lost to another client mutes the key only briefly", {{true, 100}, {true, 5000}}, 2},
        {"time stamps that wrap around", {{true, 0xFFFFFF00u}, {true, 0x00000010u}}, 1},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(freshPresses(row.events), row.presses);
    }
}

TEST(X11KeyPressFilter, keysAreHeldApart)
{
    X11KeyPressFilter filter;
    EXPECT_TRUE(filter.press(keyTwo, ctrlShiftMask, 100));
    // Another key pressed while the first is held is a press of its own.
    EXPECT_TRUE(filter.press(12, ctrlShiftMask, 150));
    EXPECT_FALSE(filter.press(keyTwo, ctrlShiftMask, 800));
}
