// Outside an X11 session (the tests' offscreen platform stands in for Wayland) there are no global shortcuts:
// every grab is refused, and the log says why once.
#include "platform/MemoryLog.h"
#include "platform/X11HotKeys.h"

#include "TestApplication.h"

#include <gtest/gtest.h>

namespace CarbonModifier = vantle::platform::CarbonModifier;
using vantle::platform::MemoryLog;
using vantle::platform::X11HotKeys;

TEST(X11HotKeys, outsideAnX11SessionEveryGrabIsRefusedAndSaidOnce)
{
    ensureApplication();
    MemoryLog log;
    X11HotKeys hotKeys(log);
    bool ran = false;
    EXPECT_EQ(hotKeys.grab(19, CarbonModifier::command | CarbonModifier::shift, [&] { ran = true; }), nullptr);
    EXPECT_EQ(hotKeys.grab(96, 0, [&] { ran = true; }), nullptr);
    hotKeys.remap();
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.lines(), QStringList{"[hotkey] global shortcuts need an X11 session"});
}
