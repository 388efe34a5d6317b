// The first-run guide in the real program on a desktop of the tests' own, with a fresh home each test and
// defaults.json read after each step: the first start shows the guide in front and in the taskbar; Return moves
// on and the step survives kill -9; the whole guide on the keyboard, from the welcome to the first capture, with
// the shortcut test passed by the real key press and the autostart entry written; a combination recorded in the
// guide is stored, grabbed and passes the test; a quit from the tray leaves the guide unfinished; closing it
// through the window manager completes it; a relaunched copy waits for the old one and then runs on without the
// "already running" alert; a program started from an awkward path relaunches itself from that same path; and a
// named pipe planted at the settings file neither holds the start up nor brings the guide back as for a new user.
#include "ProgramSession.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/keysym.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using std::chrono_literals::operator""s;

namespace {

const std::string guideTitle = "Welcome to Vantle Screenshot";
const std::string alertTitle = "Vantle Screenshot";

class OnboardingTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(program.stopAll()); }

    X11Probe &probe() { return program.probe(); }

    QJsonObject defaults() const { return program.readSettings(); }

    bool waitForStoredStep(const QString &step)
    {
        return probe().waitUntil([&] { return defaults().value("onboarding.step").toString() == step; },
                                 ProgramSession::deadline);
    }

    // The "already running" alert: a viewable window of that title, larger than a tray icon (which has it too).
    bool alertShown()
    {
        for (const xcb_window_t window : probe().findWindows(alertTitle)) {
            if (probe().isViewable(window) && probe().geometry(window).height > X11Session::trayHeight)
                return true;
        }
        return false;
    }

    // The guide, made active so that keys reach it.
    xcb_window_t activeGuide()
    {
        const xcb_window_t guide = program.waitForWindow(guideTitle);
        program.activate(guide);
        return guide;
    }

    void pressReturnIn(xcb_window_t window)
    {
        program.activate(window);
        probe().pressKeys({XK_Return});
    }

    bool waitForTrayIcons(size_t count)
    {
        return probe().waitUntil([&] { return program.trayIcons().size() == count; }, ProgramSession::deadline);
    }

    bool waitUntilEnded(ChildProcess &process)
    {
        return probe().waitUntil([&] { return !process.isRunning(); }, ProgramSession::deadline);
    }

    // Return until the step is stored: a press the program takes before the card can move on does nothing, so
    // it is pressed again.
    bool returnUntilStep(const QString &step)
    {
        return probe().waitUntil(
            [&] {
                probe().pressKeys({XK_Return});
                return probe().waitUntil([&] { return defaults().value("onboarding.step").toString() == step; }, 2s);
            },
            ProgramSession::deadline);
    }

    // The capture shortcut as stored: {"data": base64 of the binding's JSON}.
    QJsonObject storedAreaShortcut()
    {
        const QByteArray data =
            QByteArray::fromBase64(defaults().value("hotkey.captureArea").toObject().value("data").toString().toLatin1());
        return QJsonDocument::fromJson(data).object();
    }

    std::string autostartEntry() const
    {
        std::ifstream file(program.home() + "/.config/autostart/software.vantleworks.screenshot.desktop");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    ProgramSession program{VANTLE_PROGRAM};
};

}

TEST_F(OnboardingTest, theFirstStartShowsTheGuideInFrontAndTheStepSurvivesAKill)
{
    program.start();
    const xcb_window_t guide = program.waitForWindow(guideTitle);
    EXPECT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == guide; }, ProgramSession::deadline))
        << "the guide is active";
    EXPECT_FALSE(probe().skipsTaskbar(guide)) << "the guide is in the taskbar";
    pressReturnIn(guide);
    ASSERT_TRUE(waitForStoredStep("permission"));

    program.kill9();
    program.start();
    const xcb_window_t resumed = program.waitForWindow(guideTitle);
    pressReturnIn(resumed);
    EXPECT_TRUE(waitForStoredStep("shortcut")) << "the guide resumed at the permission step";
}

TEST_F(OnboardingTest, aNamedPipeAtTheSettingsFileNeitherHoldsUpTheStartNorPassesForANewUser)
{
    const std::filesystem::path settings = program.settingsPath();
    std::filesystem::create_directories(settings.parent_path());
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0) << std::strerror(errno);

    // Nothing ever writes into the pipe: a program that opened it as a file would wait before any window.
    program.start();
    EXPECT_TRUE(waitForTrayIcons(1)) << "the program is not in the tray";

    // Settings that were there but could not be read are someone's who has been through the guide: the guide is
    // marked done, and that first stored value replaces the pipe with a settings file; the pipe stays beside it.
    ASSERT_TRUE(probe().waitUntil([&] { return std::filesystem::is_regular_file(settings); }, ProgramSession::deadline))
        << "the settings file never became a file";
    EXPECT_TRUE(defaults().value("onboarding.completed").toBool(false));
    EXPECT_TRUE(std::filesystem::is_fifo(settings.string() + ".broken")) << "the pipe was not set aside";
    EXPECT_FALSE(program.viewableWindow(guideTitle).has_value()) << "the guide came back as for a new user";
}

TEST_F(OnboardingTest, theWholeGuideOnTheKeyboardEndsInTheFirstCapture)
{
    program.start();
    const xcb_window_t guide = activeGuide();
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(waitForStoredStep("permission"));
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(waitForStoredStep("shortcut"));

    // Return presses "Test it"; the shortcut itself then passes the test and starts no capture.
    probe().pressKeys({XK_Return});
    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    ASSERT_TRUE(returnUntilStep("launchAtLogin")) << "the press passed the test and Return continued";
    EXPECT_FALSE(program.screenCover().has_value()) << "the test took the press: no capture overlay";

    // No answer yet: Return does nothing. Space picks the focused first row, "Yes"; then Return continues.
    probe().pressKeys({XK_Return});
    probe().pressKeys({XK_space});
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(waitForStoredStep("firstCapture")) << "Return waited for an answer, then continued";
    const QJsonObject answered = defaults();
    EXPECT_TRUE(answered.value("onboarding.launchAtLoginChosen").toBool(false));
    const std::string entry = autostartEntry();
    EXPECT_NE(entry.find("Exec="), std::string::npos) << entry;
    EXPECT_NE(entry.find(std::filesystem::path(VANTLE_PROGRAM).filename().string()), std::string::npos) << entry;
    EXPECT_NE(entry.find("--launched-at-login"), std::string::npos) << entry;

    probe().pressKeys({XK_Return});
    EXPECT_TRUE(program.waitUntilHidden(guide)) << "the guide closed";
    const xcb_window_t overlay = program.waitForOverlay();
    EXPECT_TRUE(probe().waitUntil(
        [&] {
            const QJsonObject stored = defaults();
            return stored.value("onboarding.completed").toBool(false) && !stored.contains("onboarding.step");
        },
        ProgramSession::deadline))
        << "completed, and no step kept";
    probe().pressKeys({XK_Escape});
    EXPECT_TRUE(program.waitUntilHidden(overlay)) << "Escape ended the capture";
}

TEST_F(OnboardingTest, aCombinationRecordedInTheGuideIsStoredAndPassesTheTest)
{
    program.writeSettings(QJsonObject{{"onboarding.step", "shortcut"}});
    program.start();
    activeGuide();
    // From the first row, Tab reaches "Record your own"; Space picks it and the recorder listens at once.
    probe().pressKeys({XK_Tab});
    probe().pressKeys({XK_space});
    const QJsonObject ctrlAlt3{{"keyCode", 20}, {"carbonModifiers", 2304}};
    // The recorder takes the first combination it is shown; one sent before it listened is sent again.
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            probe().pressKeys({XK_Control_L, XK_Alt_L, XK_3});
            return probe().waitUntil([&] { return storedAreaShortcut() == ctrlAlt3; }, 2s);
        },
        ProgramSession::deadline))
        << "hotkey.captureArea holds Ctrl+Alt+3";

    probe().pressKeys({XK_Control_L, XK_Alt_L, XK_3});
    EXPECT_TRUE(returnUntilStep("launchAtLogin")) << "Ctrl+Alt+3 passed the test";
    EXPECT_FALSE(program.screenCover().has_value());
}

TEST_F(OnboardingTest, aQuitFromTheTrayLeavesTheGuideUnfinished)
{
    program.start();
    const xcb_window_t guide = program.waitForWindow(guideTitle);
    pressReturnIn(guide);
    ASSERT_TRUE(waitForStoredStep("permission"));
    // The tray menu's last row is Quit. Keys go only to a menu that is up: sent to the guide, Return would move
    // it on a step.
    program.openTrayMenu();
    probe().pressKeys({XK_Up});
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(program.waitForExit().has_value()) << "Quit in the tray menu did not end the program";
    EXPECT_FALSE(defaults().value("onboarding.completed").toBool(false));
    EXPECT_EQ(defaults().value("onboarding.step").toString(), "permission");

    program.start();
    program.waitForWindow(guideTitle);
}

TEST_F(OnboardingTest, closingTheGuideCompletesItAndTheNextStartShowsNone)
{
    program.start();
    const xcb_window_t guide = program.waitForWindow(guideTitle);
    pressReturnIn(guide);
    ASSERT_TRUE(waitForStoredStep("permission"));
    probe().closeWindow(guide);
    // Two writes: wait for both.
    EXPECT_TRUE(probe().waitUntil(
        [&] {
            const QJsonObject stored = defaults();
            return stored.value("onboarding.completed").toBool(false) && !stored.contains("onboarding.step");
        },
        ProgramSession::deadline))
        << "completed, and no step kept";
    EXPECT_TRUE(program.waitUntilHidden(guide));

    ASSERT_TRUE(program.stop());
    program.start();
    program.waitForTrayIcon();
    EXPECT_FALSE(probe().waitUntil([&] { return program.viewableWindow(guideTitle).has_value(); }, 3s));
}

TEST_F(OnboardingTest, aRelaunchedCopyWaitsForTheOldOneAndRunsOnWithoutTheAlert)
{
    program.start();
    program.waitForWindow(guideTitle);
    ASSERT_TRUE(waitForTrayIcons(1));
    const auto second = program.startAnother({"--relaunch-after=" + std::to_string(program.pid())});
    // While the first runs, the second only waits: no alert, no second icon.
    EXPECT_FALSE(probe().waitUntil([&] { return alertShown(); }, 2s));
    EXPECT_EQ(program.trayIcons().size(), 1u);
    EXPECT_TRUE(second->isRunning());

    ::kill(program.pid(), SIGTERM);
    ASSERT_TRUE(waitUntilEnded(program.process()));
    EXPECT_TRUE(waitForTrayIcons(1)) << "the relaunched copy shows its tray icon";
    EXPECT_TRUE(probe().waitUntil([&] { return program.viewableWindow(guideTitle).has_value(); },
                                  ProgramSession::deadline));
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(alertShown()) << "no \"already running\" alert";
    second->stop();
}

TEST_F(OnboardingTest, aProgramOnAnAwkwardPathRelaunchesFromThatPath)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(program.home()) / "odd \"dir\" 'with' $HOME and `date`";
    fs::create_directories(folder);
    const fs::path copy = folder / "relaunch $driver `x`";
    fs::copy_file(RELAUNCH_DRIVER, copy);
    fs::permissions(copy, fs::perms::owner_all);
    const fs::path report = fs::path(program.home()) / "relaunched.txt";

    const auto started = std::chrono::steady_clock::now();
    const auto driver = program.session().start({"env", "RELAUNCH_REPORT=" + report.string(), copy.string()}, false,
                                                program.session().logFile());
    ASSERT_TRUE(waitUntilEnded(*driver));
    ASSERT_TRUE(probe().waitUntil([&] { return fs::exists(report) && fs::file_size(report) > 0; },
                                  ProgramSession::deadline));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s) << "the new process waited a second";

    std::ifstream lines(report);
    pid_t relaunched = 0;
    std::string path;
    lines >> relaunched;
    lines.ignore();
    std::getline(lines, path);
    ASSERT_GT(relaunched, 0);
    EXPECT_EQ(path, copy.string()) << "started from the copy itself, not the original";
    ::kill(relaunched, SIGTERM);
    EXPECT_TRUE(probe().waitUntil([&] { return ::kill(relaunched, 0) != 0 && errno == ESRCH; },
                                  ProgramSession::deadline));
}
