// The X11 window list on a real desktop: a dialog managed by openbox is found inside its frame with its process
// id, class, type and place; an override-redirect notification is found as it is; unmapped windows and plain
// frames are not listed; and the detector counts the two dialogs over the screen.
#include "X11Probe.h"
#include "X11Session.h"

#include "SystemDialogs.h"
#include "platform/X11WindowList.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace std::chrono_literals;
using vantle::platform::ListedWindow;

namespace {

constexpr auto deadline = 20s;

class Client {
public:
    explicit Client(const std::string &display)
        : connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect");
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~Client() { xcb_disconnect(connection); }

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    // A window with a name, a class, a process id and a type; mapped unless told otherwise.
    xcb_window_t window(const std::string &name, ScreenRect rect, const char *type, bool overrideRedirect, bool map = true)
    {
        const xcb_window_t id = xcb_generate_id(connection);
        const uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, id, screen->root, static_cast<int16_t>(rect.x),
                          static_cast<int16_t>(rect.y), static_cast<uint16_t>(rect.width),
                          static_cast<uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, name.size(),
                            name.data());
        const char wmClass[] = "zenity\0Zenity";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        const uint32_t pid = 31337;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        const xcb_atom_t typeAtom = atom(type);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &typeAtom);
        if (map)
            xcb_map_window(connection, id);
        xcb_flush(connection);
        return id;
    }

    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;
};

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
    Client client(session.display());
    const xcb_window_t dialog = client.window("a dialog", {200, 150, 320, 180}, "_NET_WM_WINDOW_TYPE_DIALOG", false);
    const xcb_window_t notification =
        client.window("a notification", {900, 40, 300, 90}, "_NET_WM_WINDOW_TYPE_NOTIFICATION", true);
    const xcb_window_t hidden = client.window("hidden", {10, 10, 50, 50}, "_NET_WM_WINDOW_TYPE_DIALOG", false, false);
    ASSERT_TRUE(probe.waitUntil([&] { return probe.isViewable(dialog) && probe.isViewable(notification); }, deadline));
    // openbox has reparented the dialog into its frame once the frame is the root's child.
    ASSERT_TRUE(probe.waitUntil([&] { return probe.geometry(dialog).width == 320; }, deadline));

    Client lister(session.display());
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
