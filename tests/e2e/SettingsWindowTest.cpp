// The settings window of the real program, driven as a user would: opened from the tray menu it comes up active
// and in the taskbar, and asking again fronts the same window; a shortcut recorded in it is stored and registered,
// captures from another program's window but not while the settings window is active, and switched off the
// program lets go of its keys; auto-save switched on asks for the folder, and the next capture is written there;
// the launch-at-login box writes and removes the autostart entry; the window opens centred on the work area,
// and Esc and Ctrl+W close it.
#include "ProgramSession.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <X11/keysym.h>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <gtest/gtest.h>

using std::chrono_literals::operator""ms;

namespace {

const std::string settingsTitle = "Vantle Screenshot Settings";
const std::string overlayTitle = "Region Selection";
const std::string folderChooserTitle = "Choose Auto-Save Folder";
// The bare desktop behind every window.
constexpr uint32_t desktopColour = 0x000000;

const std::vector<unsigned> ctrlShift2{XK_Control_L, XK_Shift_L, XK_2};
const std::vector<unsigned> superShiftA{XK_Super_L, XK_Shift_L, XK_a};

class SettingsWindowTest : public ::testing::Test {
protected:
    // The program on a desktop of its own, its guide already finished so nothing but the tray shows at start.
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_SCREENSHOT);
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->start();
        desktop->waitForTrayIcon();
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    std::string autostartEntry() const
    {
        return desktop->home() + "/.config/autostart/software.vantleworks.screenshot.desktop";
    }

    bool isActive(xcb_window_t window)
    {
        return probe().waitUntil([&] { return probe().activeWindow() == window; }, ProgramSession::deadline);
    }

    // "Settings…", the third row from the bottom, above About and Quit. The menu takes keys once it is drawn,
    // as a popup holds the keyboard from its showing on.
    xcb_window_t openSettingsFromTray()
    {
        const xcb_window_t menu = desktop->openTrayMenu();
        const bool drawn = probe().waitUntil(
            [&] {
                const ScreenRect rect = probe().geometry(menu);
                return probe().pixel(rect.x + rect.width / 2, rect.y + rect.height / 2) != desktopColour;
            },
            ProgramSession::deadline);
        if (!drawn)
            throw std::runtime_error("the tray menu was never drawn");
        for (int row = 0; row < 3; ++row)
            probe().pressKeys({XK_Up});
        probe().pressKeys({XK_Return});
        return desktop->waitForWindow(settingsTitle);
    }

    // Focus taken away from the program by a click on the bare desktop, as a user switches away.
    void leaveForTheDesktop()
    {
        EXPECT_TRUE(probe().waitUntil(
            [&] {
                if (!probe().activeWindow())
                    return true;
                probe().click(60, X11Session::screenHeight - 60);
                return probe().waitUntil([&] { return !probe().activeWindow(); }, 500ms);
            },
            ProgramSession::deadline))
            << "the desktop did not take the focus";
    }

    // Types plain text key by key, as a user would.
    void typePath(const std::string &text)
    {
        for (const char c : text) {
            if (c >= 'a' && c <= 'z')
                probe().pressKeys({unsigned(XK_a + (c - 'a'))});
            else if (c >= 'A' && c <= 'Z')
                probe().pressKeys({XK_Shift_L, unsigned(XK_a + (c - 'A'))});
            else if (c >= '0' && c <= '9')
                probe().pressKeys({unsigned(XK_0 + (c - '0'))});
            else if (c == '/')
                probe().pressKeys({XK_slash});
            else if (c == '.')
                probe().pressKeys({XK_period});
            else if (c == '-')
                probe().pressKeys({XK_minus});
            else if (c == '_')
                probe().pressKeys({XK_Shift_L, XK_minus});
            else
                throw std::runtime_error(std::string("no key for '") + c + "'");
        }
    }

    // A stored binding, as the JSON text it was written from.
    QByteArray storedBinding(const QString &key) const
    {
        const QJsonValue value = desktop->readSettings().value(key);
        return QByteArray::fromBase64(value.toObject().value(QStringLiteral("data")).toString().toLatin1());
    }

    // True once the program holds Super+Shift+A: another client's grab of it is refused.
    bool programHoldsSuperShiftA()
    {
        const uint16_t superShift = probe().modifierMask(XK_Super_L) | XCB_MOD_MASK_SHIFT;
        if (!probe().grabKey(XK_a, superShift))
            return true;
        probe().ungrabKey(XK_a, superShift);
        return false;
    }

    // In the active settings window: the Shortcuts tab, the area row's Change, and Super+Shift+A, stored and
    // registered once the recorder let go. The focus stays on Change.
    void recordSuperShiftAForTheAreaRow()
    {
        // The tab bar has the focus first: the Shortcuts tab, then the area row's switch and its Change button.
        probe().pressKeys({XK_Right});
        probe().pressKeys({XK_Tab});
        probe().pressKeys({XK_Tab});
        probe().pressKeys({XK_space});
        probe().pressKeys(superShiftA);
        EXPECT_TRUE(probe().waitUntil(
            [&] { return storedBinding("hotkey.captureArea") == R"({"keyCode":0,"carbonModifiers":4608})"; },
            ProgramSession::deadline))
            << "stored: " << storedBinding("hotkey.captureArea").toStdString();
        // Registered again once the recorder let go: no other client may take the keys now.
        ASSERT_TRUE(probe().waitUntil([&] { return programHoldsSuperShiftA(); }, ProgramSession::deadline))
            << "Super+Shift+A was not registered";
    }

    // The area row's status line, the first below the tab bar, shows its mark: the one strongly coloured thing
    // right of the switches and left of the key caps. Sampled every few pixels, finer than the mark is wide.
    bool showsAreaRowPassed(xcb_window_t settings)
    {
        const ScreenRect window = probe().geometry(settings);
        for (int y = window.y; y < window.y + window.height / 3; y += 3) {
            for (int x = window.x + 58; x < window.x + 130; x += 3) {
                if (isStronglyColoured(probe().pixel(x, y)))
                    return true;
            }
        }
        return false;
    }

    static bool isStronglyColoured(uint32_t colour)
    {
        const int channels[] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
        const auto [least, most] = std::minmax_element(std::begin(channels), std::end(channels));
        return *most - *least > 100;
    }

    std::unique_ptr<ProgramSession> desktop;
};

}

TEST_F(SettingsWindowTest, theTrayOpensOneActiveSettingsWindowInTheTaskbarAndFrontsItAgain)
{
    const xcb_window_t settings = openSettingsFromTray();
    EXPECT_TRUE(isActive(settings));
    EXPECT_FALSE(probe().skipsTaskbar(settings)) << "the settings window belongs in the taskbar";

    leaveForTheDesktop();
    EXPECT_EQ(openSettingsFromTray(), settings) << "asking again shows the same window";
    EXPECT_TRUE(isActive(settings));
    EXPECT_FALSE(probe().skipsTaskbar(settings));
}

TEST_F(SettingsWindowTest, aRecordedShortcutIsStoredAndRegisteredAndLetGoWhenSwitchedOff)
{
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    recordSuperShiftAForTheAreaRow();

    // Switched off (the row's switch sits before Change, which kept the focus), the keys open nothing: the
    // program lets go of them, so another client may take them.
    probe().pressKeys({XK_Shift_L, XK_Tab});
    probe().pressKeys({XK_space});
    EXPECT_TRUE(probe().waitUntil(
        [&] { return desktop->readSettings().value("hotkey.captureArea.enabled") == QJsonValue(false); },
        ProgramSession::deadline));
    EXPECT_TRUE(probe().waitUntil([&] { return !programHoldsSuperShiftA(); }, ProgramSession::deadline))
        << "the program still holds Super+Shift+A";
}

TEST_F(SettingsWindowTest, autoSaveSwitchedOnAsksForTheFolderAndTheNextCaptureIsWrittenThere)
{
    const std::string folder = desktop->home() + "/shots";
    std::filesystem::create_directories(folder);
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    // The Save tab is the last; its first control is the auto-save switch.
    for (int tab = 0; tab < 4; ++tab)
        probe().pressKeys({XK_Right});
    probe().pressKeys({XK_Tab});
    probe().pressKeys({XK_space});
    const xcb_window_t chooser = desktop->waitForWindow(folderChooserTitle);
    ASSERT_TRUE(isActive(chooser));
    typePath(folder);
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(desktop->waitUntilHidden(chooser));
    EXPECT_TRUE(probe().waitUntil(
        [&] {
            const QJsonObject stored = desktop->readSettings();
            return stored.value("save.autoSaveEnabled") == QJsonValue(true) &&
                   stored.value("save.autoSaveDirectory") == QJsonValue(QString::fromStdString(folder));
        },
        ProgramSession::deadline))
        << "stored folder: " << desktop->readSettings().value("save.autoSaveDirectory").toString().toStdString();

    leaveForTheDesktop();
    probe().pressKeys(ctrlShift2);
    const xcb_window_t overlay = desktop->waitForOverlay();
    EXPECT_EQ(probe().windowName(overlay), overlayTitle);
    probe().drag(200, 150, 600, 420);
    ASSERT_TRUE(desktop->waitUntilHidden(overlay));
    const QRegularExpression name(QStringLiteral("^Screenshot-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.png$"));
    std::vector<std::string> written;
    EXPECT_TRUE(probe().waitUntil(
        [&] {
            written.clear();
            for (const auto &entry : std::filesystem::directory_iterator(folder))
                written.push_back(entry.path().filename().string());
            return written.size() == 1 && name.match(QString::fromStdString(written.front())).hasMatch() &&
                   std::filesystem::file_size(folder + "/" + written.front()) > 0;
        },
        ProgramSession::deadline))
        << "files in the folder: " << written.size();
}

TEST_F(SettingsWindowTest, theLaunchAtLoginBoxWritesAndRemovesTheAutostartEntry)
{
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    // From the tab bar to the General tab's box.
    probe().pressKeys({XK_Tab});
    probe().pressKeys({XK_space});
    EXPECT_TRUE(probe().waitUntil([&] { return std::filesystem::exists(autostartEntry()); }, ProgramSession::deadline));
    probe().pressKeys({XK_space});
    EXPECT_TRUE(probe().waitUntil([&] { return !std::filesystem::exists(autostartEntry()); }, ProgramSession::deadline));
}

TEST_F(SettingsWindowTest, theRecordedShortcutCapturesFromAnotherWindowButNotWhileSettingsIsActive)
{
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    recordSuperShiftAForTheAreaRow();

    // While the settings window is active the press is the row's: its status line marks the keys as working,
    // and nothing is captured.
    probe().pressKeys(superShiftA);
    ASSERT_TRUE(probe().waitUntil([&] { return showsAreaRowPassed(settings); }, ProgramSession::deadline))
        << "the area row did not take the press";
    EXPECT_FALSE(desktop->screenCover()) << "the press in the settings window opened the overlay";

    // From another program's window, pressed as soon as that window is active, the keys open the overlay.
    const xcb_window_t other = probe().createWindow("Another program", {300, 200, 400, 300});
    desktop->activate(other);
    probe().pressKeys(superShiftA);
    const xcb_window_t overlay = desktop->waitForOverlay();
    EXPECT_EQ(probe().windowName(overlay), overlayTitle);
    probe().pressKeys({XK_Escape});
    EXPECT_TRUE(desktop->waitUntilHidden(overlay));
}

// Opened from the tray at the screen's top-right, the window still comes up centred on the work area (the screen
// below the tray's strip), whole; Esc closes it, and so does Ctrl+W the next time.
TEST_F(SettingsWindowTest, opensCentredOnTheWorkAreaAndEscOrCtrlWClosesIt)
{
    const int workTop = X11Session::trayHeight;
    const int workHeight = X11Session::screenHeight - workTop;
    for (const std::vector<unsigned> &closeKeys : {std::vector<unsigned>{XK_Escape},
                                                   std::vector<unsigned>{XK_Control_L, XK_w}}) {
        const xcb_window_t settings = openSettingsFromTray();
        ASSERT_TRUE(isActive(settings));
        const ScreenRect placed = probe().geometry(settings);
        EXPECT_NEAR(placed.x + placed.width / 2, X11Session::screenWidth / 2, 30);
        EXPECT_NEAR(placed.y + placed.height / 2, workTop + workHeight / 2, 30);
        EXPECT_GE(placed.y, workTop) << "the window reaches into the tray's strip";
        EXPECT_LE(placed.bottom(), X11Session::screenHeight);
        probe().pressKeys(closeKeys);
        EXPECT_TRUE(desktop->waitUntilHidden(settings)) << "the window stayed open";
        EXPECT_TRUE(probe().waitUntil([&] { return !desktop->viewableWindow(settingsTitle); },
                                      ProgramSession::deadline));
    }
}
