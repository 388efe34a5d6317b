// The X11 window list on a real desktop: a dialog managed by openbox is found inside its frame with its process
// id, class, type and place; an override-redirect notification is found as it is; unmapped windows and plain
// frames are not listed; and the detector counts the two dialogs over the screen.
#include "X11Client.h"
#include "X11Probe.h"
#include "X11Session.h"

#include "SystemDialogs.h"
#include "platform/X11WindowList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using std::chrono_literals::operator""s;
using vantle::platform::ListedWindow;

namespace {

constexpr auto deadline = 20s;

const ListedWindow *find(const std::vector<ListedWindow> &windows, xcb_window_t number)
{
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [number](const ListedWindow &window) { return window.number == number; });
    return found == windows.end() ? nullptr : &*found;
}

TEST(X11WindowList, findsClientsInFramesAndOverrideRedirectWindows)
{
    X11Session session;
    X11Probe probe(session.display());
    X11Client client(session.display());
    const xcb_window_t dialog = client.window("a dialog", {200, 150, 320, 180}, "_NET_WM_WINDOW_TYPE_DIALOG", false);
    const xcb_window_t notification =
        client.window("a notification", {900, 40, 300, 90}, "_NET_WM_WINDOW_TYPE_NOTIFICATION", true);
    const xcb_window_t hidden = client.window("hidden", {10, 10, 50, 50}, "_NET_WM_WINDOW_TYPE_DIALOG", false, false);
    ASSERT_TRUE(probe.waitUntil([&] { return probe.isViewable(dialog) && probe.isViewable(notification); }, deadline));
    // openbox has reparented the dialog into its frame once the frame is the root's child.
    ASSERT_TRUE(probe.waitUntil([&] { return probe.geometry(dialog).width == 320; }, deadline));

    X11Client lister(session.display());
    vantle::platform::X11WindowList list(lister.connection);
    std::vector<ListedWindow> windows;
    ASSERT_TRUE(probe.waitUntil([&] {
        windows = list.onScreenWindows();
        return find(windows, dialog) && find(windows, notification);
    }, deadline));

    const ListedWindow *managed = find(windows, dialog);
    EXPECT_EQ(managed->processId, 31337);
    EXPECT_EQ(managed->windowClass, QStringLiteral("Zenity"));
    EXPECT_TRUE(managed->types.contains("_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_FALSE(managed->overrideRedirect);
    const ScreenRect place = probe.geometry(dialog);
    EXPECT_EQ(managed->bounds, QRect(place.x, place.y, place.width, place.height));

    const ListedWindow *floating = find(windows, notification);
    EXPECT_TRUE(floating->overrideRedirect);
    EXPECT_EQ(floating->bounds, QRect(900, 40, 300, 90));
    EXPECT_EQ(find(windows, hidden), nullptr);

    SystemDialogs dialogs(list, 1);
    const QRect screen(0, 0, session.width(), session.height());
    EXPECT_EQ(SystemDialogs::systemDialogs(windows, {}, 1, screen).size(), 2u);
    EXPECT_EQ(dialogs.systemDialogsOverScreen({dialog}, screen).size(), 1u);
    EXPECT_TRUE(dialogs.systemDialogsOverScreen({}, QRect(2000, 0, 100, 100)).empty());
}

}
