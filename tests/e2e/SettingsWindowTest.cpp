// The settings window of the real program, driven as a user would: opened from the tray menu it comes up active
// and in the taskbar, and asking again fronts the same window; a shortcut recorded in it is stored and registered,
// and switched off the program lets go of its keys; auto-save switched
// on asks for the folder, and the next capture is written there; the launch-at-login box writes and removes the
// autostart entry.
#include "X11Probe.h"
#include "X11Session.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <X11/keysym.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Generous: waits end as soon as their condition holds, and the machine may be busy.
constexpr auto deadline = 30s;
const std::string settingsTitle = "Vantle Screenshot Settings";
const std::string programName = "Vantle Screenshot";
const std::string overlayTitle = "Region Selection";
const std::string folderChooserTitle = "Captures will be saved here automatically.";
constexpr int menuWidth = 220;
// The bare desktop behind every window.
constexpr uint32_t desktopColour = 0x000000;

const std::vector<unsigned> ctrlShift2{XK_Control_L, XK_Shift_L, XK_2};
const std::vector<unsigned> superShiftA{XK_Super_L, XK_Shift_L, XK_a};

class SettingsWindowTest : public ::testing::Test {
protected:
    // The program on a desktop of its own, its guide already finished so nothing but the tray shows at start.
    void SetUp() override
    {
        session = std::make_unique<X11Session>();
        probe = std::make_unique<X11Probe>(session->display());
        std::filesystem::create_directories(configFolder());
        std::ofstream(configFolder() + "/defaults.json") << R"({"onboarding.completed": true})";
        program = session->start({VANTLE_SCREENSHOT}, false);
        trayIcon = waitForTrayIcon();
    }

    void TearDown() override
    {
        const pid_t group = program ? program->pid() : 0;
        program.reset();
        probe.reset();
        if (session)
            session->stop();
        if (group > 0) {
            EXPECT_TRUE(waitForGone(group));
        }
        if (session) {
            EXPECT_TRUE(session->allStopped());
        }
    }

    static bool waitForGone(pid_t group)
    {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < end) {
            if (kill(-group, 0) != 0 && errno == ESRCH)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::string configFolder() const { return session->home() + "/.config/software.vantleworks.screenshot"; }
    std::string autostartEntry() const
    {
        return session->home() + "/.config/autostart/software.vantleworks.screenshot.desktop";
    }

    ScreenRect waitForTrayIcon()
    {
        ScreenRect icon;
        const bool docked = probe->waitUntil(
            [&] {
                for (const xcb_window_t window : probe->embeddedWindows()) {
                    icon = probe->geometry(window);
                    if (icon.bottom() <= X11Session::trayHeight && icon.width > 0)
                        return true;
                }
                return false;
            },
            deadline);
        if (!docked)
            throw std::runtime_error("the tray did not embed the program's icon");
        return icon;
    }

    xcb_window_t waitForWindow(const std::string &title)
    {
        std::optional<xcb_window_t> window;
        const bool found = probe->waitUntil(
            [&] { return (window = probe->findWindow(title)) && probe->isViewable(*window); }, deadline);
        if (!found)
            throw std::runtime_error("no window \"" + title + "\" came up");
        return *window;
    }

    bool isActive(xcb_window_t window)
    {
        return probe->waitUntil([&] { return probe->activeWindow() == window; }, deadline);
    }

    // The tray menu, open and taking keys.
    void openTrayMenu()
    {
        probe->click(trayIcon.x + trayIcon.width / 2, trayIcon.y + trayIcon.height / 2);
        const bool open = probe->waitUntil(
            [&] {
                // Drawn, so it has been shown for a moment and holds the keyboard, as a popup takes it on showing.
                for (const xcb_window_t window : probe->findWindows(programName)) {
                    const ScreenRect menu = probe->geometry(window);
                    if (probe->isViewable(window) && menu.width == menuWidth)
                        return probe->pixel(menu.x + menu.width / 2, menu.y + menu.height / 2) != desktopColour;
                }
                return false;
            },
            deadline);
        if (!open)
            throw std::runtime_error("the tray menu did not open");
    }

    // "Settings…", the third row from the bottom, above About and Quit.
    xcb_window_t openSettingsFromTray()
    {
        openTrayMenu();
        for (int row = 0; row < 3; ++row)
            probe->pressKeys({XK_Up});
        probe->pressKeys({XK_Return});
        return waitForWindow(settingsTitle);
    }

    // Focus taken away from the program by a click on the bare desktop, as a user switches away.
    void leaveForTheDesktop()
    {
        EXPECT_TRUE(probe->waitUntil(
            [&] {
                if (!probe->activeWindow())
                    return true;
                probe->click(60, X11Session::screenHeight - 60);
                return probe->waitUntil([&] { return !probe->activeWindow(); }, 500ms);
            },
            deadline))
            << "the desktop did not take the focus";
    }

    // Types plain text key by key, as a user would.
    void typeText(const std::string &text)
    {
        for (const char c : text) {
            if (c >= 'a' && c <= 'z')
                probe->pressKeys({unsigned(XK_a + (c - 'a'))});
            else if (c >= 'A' && c <= 'Z')
                probe->pressKeys({XK_Shift_L, unsigned(XK_a + (c - 'A'))});
            else if (c >= '0' && c <= '9')
                probe->pressKeys({unsigned(XK_0 + (c - '0'))});
            else if (c == '/')
                probe->pressKeys({XK_slash});
            else if (c == '.')
                probe->pressKeys({XK_period});
            else if (c == '-')
                probe->pressKeys({XK_minus});
            else if (c == '_')
                probe->pressKeys({XK_Shift_L, XK_minus});
            else
                throw std::runtime_error(std::string("no key for '") + c + "'");
        }
    }

    QJsonObject storedSettings() const
    {
        QFile file(QString::fromStdString(configFolder() + "/defaults.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A stored binding, as the JSON text it was written from.
    QByteArray storedBinding(const QString &key) const
    {
        const QJsonValue value = storedSettings().value(key);
        return QByteArray::fromBase64(value.toObject().value(QStringLiteral("data")).toString().toLatin1());
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<X11Probe> probe;
    std::unique_ptr<ChildProcess> program;
    ScreenRect trayIcon;
};

}

TEST_F(SettingsWindowTest, theTrayOpensOneActiveSettingsWindowInTheTaskbarAndFrontsItAgain)
{
    const xcb_window_t settings = openSettingsFromTray();
    EXPECT_TRUE(isActive(settings));
    EXPECT_FALSE(probe->skipsTaskbar(settings)) << "the settings window belongs in the taskbar";

    leaveForTheDesktop();
    EXPECT_EQ(openSettingsFromTray(), settings) << "asking again shows the same window";
    EXPECT_TRUE(isActive(settings));
    EXPECT_FALSE(probe->skipsTaskbar(settings));
}

TEST_F(SettingsWindowTest, aRecordedShortcutIsStoredAndRegisteredAndLetGoWhenSwitchedOff)
{
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    // The tab bar has the focus first: the Shortcuts tab, then the area row's switch and its Change button.
    probe->pressKeys({XK_Right});
    probe->pressKeys({XK_Tab});
    probe->pressKeys({XK_Tab});
    probe->pressKeys({XK_space});
    probe->pressKeys(superShiftA);
    EXPECT_TRUE(probe->waitUntil(
        [&] { return storedBinding("hotkey.captureArea") == R"({"keyCode":0,"carbonModifiers":4608})"; },
        deadline))
        << "stored: " << storedBinding("hotkey.captureArea").toStdString();

    // Registered again once the recorder let go: no other client may take the keys now.
    const uint16_t superShift = probe->modifierMask(XK_Super_L) | XCB_MOD_MASK_SHIFT;
    const auto programHolds = [&] {
        if (!probe->grabKey(XK_a, superShift))
            return true;
        probe->ungrabKey(XK_a, superShift);
        return false;
    };
    ASSERT_TRUE(probe->waitUntil(programHolds, deadline)) << "Super+Shift+A was not registered";

    // Switched off (the row's switch sits before Change, which kept the focus), the keys open nothing: the
    // program lets go of them, so another client may take them.
    probe->pressKeys({XK_Shift_L, XK_Tab});
    probe->pressKeys({XK_space});
    EXPECT_TRUE(probe->waitUntil(
        [&] { return storedSettings().value("hotkey.captureArea.enabled") == QJsonValue(false); }, deadline));
    EXPECT_TRUE(probe->waitUntil([&] { return !programHolds(); }, deadline)) << "the program still holds Super+Shift+A";
}

TEST_F(SettingsWindowTest, autoSaveSwitchedOnAsksForTheFolderAndTheNextCaptureIsWrittenThere)
{
    const std::string folder = session->home() + "/shots";
    std::filesystem::create_directories(folder);
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    // The Save tab is the last; its first control is the auto-save switch.
    for (int tab = 0; tab < 4; ++tab)
        probe->pressKeys({XK_Right});
    probe->pressKeys({XK_Tab});
    probe->pressKeys({XK_space});
    const xcb_window_t chooser = waitForWindow(folderChooserTitle);
    ASSERT_TRUE(isActive(chooser));
    typeText(folder);
    probe->pressKeys({XK_Return});
    ASSERT_TRUE(probe->waitUntil([&] { return !probe->isViewable(chooser); }, deadline));
    EXPECT_TRUE(probe->waitUntil(
        [&] {
            const QJsonObject stored = storedSettings();
            return stored.value("save.autoSaveEnabled") == QJsonValue(true) &&
                   stored.value("save.autoSaveDirectory") == QJsonValue(QString::fromStdString(folder));
        },
        deadline))
        << "stored folder: " << storedSettings().value("save.autoSaveDirectory").toString().toStdString();

    leaveForTheDesktop();
    probe->pressKeys(ctrlShift2);
    const xcb_window_t overlay = waitForWindow(overlayTitle);
    probe->drag(200, 150, 600, 420);
    ASSERT_TRUE(probe->waitUntil([&] { return !probe->isViewable(overlay); }, deadline));
    const QRegularExpression name(QStringLiteral("^Screenshot-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.png$"));
    std::vector<std::string> written;
    EXPECT_TRUE(probe->waitUntil(
        [&] {
            written.clear();
            for (const auto &entry : std::filesystem::directory_iterator(folder))
                written.push_back(entry.path().filename().string());
            return written.size() == 1 && name.match(QString::fromStdString(written.front())).hasMatch() &&
                   std::filesystem::file_size(folder + "/" + written.front()) > 0;
        },
        deadline))
        << "files in the folder: " << written.size();
}

TEST_F(SettingsWindowTest, theLaunchAtLoginBoxWritesAndRemovesTheAutostartEntry)
{
    const xcb_window_t settings = openSettingsFromTray();
    ASSERT_TRUE(isActive(settings));
    // From the tab bar to the General tab's box.
    probe->pressKeys({XK_Tab});
    probe->pressKeys({XK_space});
    EXPECT_TRUE(probe->waitUntil([&] { return std::filesystem::exists(autostartEntry()); }, deadline));
    probe->pressKeys({XK_space});
    EXPECT_TRUE(probe->waitUntil([&] { return !std::filesystem::exists(autostartEntry()); }, deadline));
}
