// The first-run guide in the real program on a desktop of the tests' own, with a fresh home each test and
// defaults.json read after each step: the first start shows the guide in front and in the taskbar; Return moves
// on and the step survives kill -9; a quit from the tray leaves the guide unfinished; closing it through the
// window manager completes it; a relaunched copy waits for the old one and then runs on without the "already
// running" alert; and a program started from an awkward path relaunches itself from that same path.
#include "X11Probe.h"
#include "X11Session.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
const std::string guideTitle = "Welcome to Vantle Screenshot";
const std::string alertTitle = "Vantle Screenshot";

class OnboardingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<X11Session>();
        probe = std::make_unique<X11Probe>(session->display());
    }

    void TearDown() override
    {
        programs.clear();
        probe.reset();
        if (session) {
            session->stop();
            EXPECT_TRUE(session->allStopped());
        }
    }

    ChildProcess &startProgram(std::vector<std::string> arguments = {})
    {
        arguments.insert(arguments.begin(), VANTLE_SCREENSHOT);
        programs.push_back(session->start(arguments, false, session->logFile()));
        return *programs.back();
    }

    QJsonObject defaults() const
    {
        QFile file(QString::fromStdString(session->home() + "/.config/software.vantleworks.screenshot/defaults.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    bool waitForStoredStep(const QString &step)
    {
        return probe->waitUntil([&] { return defaults().value("onboarding.step").toString() == step; }, deadline);
    }

    std::optional<xcb_window_t> viewableWindow(const std::string &title)
    {
        const auto window = probe->findWindow(title);
        if (window && probe->isViewable(*window))
            return window;
        return std::nullopt;
    }

    // The "already running" alert: a viewable window of that title, larger than a tray icon (which has it too).
    bool alertShown()
    {
        for (const xcb_window_t window : probe->findWindows(alertTitle)) {
            if (probe->isViewable(window) && probe->geometry(window).height > X11Session::trayHeight)
                return true;
        }
        return false;
    }

    xcb_window_t waitForWindow(const std::string &title)
    {
        std::optional<xcb_window_t> window;
        if (!probe->waitUntil([&] { return (window = viewableWindow(title)).has_value(); }, deadline))
            throw std::runtime_error("no window \"" + title + "\" came up");
        return *window;
    }

    // The window active, clicked into when the window manager has not made it so by itself.
    void makeActive(xcb_window_t window)
    {
        const ScreenRect rect = probe->geometry(window);
        const bool active = probe->waitUntil(
            [&] {
                if (probe->activeWindow() == window)
                    return true;
                probe->click(rect.x + 8, rect.y + 8);
                return probe->waitUntil([&] { return probe->activeWindow() == window; }, 500ms);
            },
            deadline);
        ASSERT_TRUE(active);
    }

    void pressReturnIn(xcb_window_t window)
    {
        makeActive(window);
        probe->pressKeys({XK_Return});
    }

    // Qt marks its top-level windows for embedding too: the tray's icons are the ones of the tray's height.
    std::vector<xcb_window_t> trayIcons()
    {
        std::vector<xcb_window_t> icons;
        for (const xcb_window_t window : probe->embeddedWindows()) {
            if (probe->geometry(window).height <= X11Session::trayHeight)
                icons.push_back(window);
        }
        return icons;
    }

    bool waitForTrayIcons(size_t count)
    {
        return probe->waitUntil([&] { return trayIcons().size() == count; }, deadline);
    }

    bool waitUntilEnded(ChildProcess &program)
    {
        return probe->waitUntil([&] { return !program.isRunning(); }, deadline);
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<X11Probe> probe;
    std::vector<std::unique_ptr<ChildProcess>> programs;
};

}

TEST_F(OnboardingTest, theFirstStartShowsTheGuideInFrontAndTheStepSurvivesAKill)
{
    ChildProcess &first = startProgram();
    const xcb_window_t guide = waitForWindow(guideTitle);
    EXPECT_TRUE(probe->waitUntil([&] { return probe->activeWindow() == guide; }, deadline)) << "the guide is active";
    EXPECT_FALSE(probe->skipsTaskbar(guide)) << "the guide is in the taskbar";
    pressReturnIn(guide);
    ASSERT_TRUE(waitForStoredStep("permission"));

    ::kill(first.pid(), SIGKILL);
    ASSERT_TRUE(waitUntilEnded(first));
    startProgram();
    const xcb_window_t resumed = waitForWindow(guideTitle);
    pressReturnIn(resumed);
    EXPECT_TRUE(waitForStoredStep("shortcut")) << "the guide resumed at the permission step";
}

TEST_F(OnboardingTest, aQuitFromTheTrayLeavesTheGuideUnfinished)
{
    ChildProcess &first = startProgram();
    const xcb_window_t guide = waitForWindow(guideTitle);
    pressReturnIn(guide);
    ASSERT_TRUE(waitForStoredStep("permission"));
    ASSERT_TRUE(waitForTrayIcons(1));
    const ScreenRect icon = probe->geometry(trayIcons().front());
    // Windows placed without the window manager: the tray menu is one, once it is up.
    const auto unmanagedWindows = [&] {
        int count = 0;
        for (const xcb_window_t window : probe->viewableWindows())
            count += probe->isOverrideRedirect(window) ? 1 : 0;
        return count;
    };
    // The tray menu's last row is Quit. Keys go only to a menu that is up: sent to the guide, Return would move
    // it on a step.
    const bool quit = probe->waitUntil(
        [&] {
            const int before = unmanagedWindows();
            probe->click(icon.x + icon.width / 2, icon.y + icon.height / 2);
            // Away from the icon, so its tooltip never shows and counts as the menu.
            probe->moveTo(0, 0);
            if (!probe->waitUntil([&] { return unmanagedWindows() > before; }, 2s))
                return false;
            probe->pressKeys({XK_Up});
            probe->pressKeys({XK_Return});
            return probe->waitUntil([&] { return !first.isRunning(); }, 3s);
        },
        deadline);
    ASSERT_TRUE(quit) << "Quit in the tray menu did not end the program";
    EXPECT_FALSE(defaults().value("onboarding.completed").toBool(false));
    EXPECT_EQ(defaults().value("onboarding.step").toString(), "permission");

    startProgram();
    waitForWindow(guideTitle);
}

TEST_F(OnboardingTest, closingTheGuideCompletesItAndTheNextStartShowsNone)
{
    ChildProcess &first = startProgram();
    const xcb_window_t guide = waitForWindow(guideTitle);
    pressReturnIn(guide);
    ASSERT_TRUE(waitForStoredStep("permission"));
    probe->closeWindow(guide);
    // Two writes: wait for both.
    EXPECT_TRUE(probe->waitUntil(
        [&] {
            const QJsonObject stored = defaults();
            return stored.value("onboarding.completed").toBool(false) && !stored.contains("onboarding.step");
        },
        deadline))
        << "completed, and no step kept";
    EXPECT_TRUE(probe->waitUntil([&] { return !probe->isViewable(guide); }, deadline));

    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(waitUntilEnded(first));
    startProgram();
    ASSERT_TRUE(waitForTrayIcons(1));
    EXPECT_FALSE(probe->waitUntil([&] { return viewableWindow(guideTitle).has_value(); }, 3s));
}

TEST_F(OnboardingTest, aRelaunchedCopyWaitsForTheOldOneAndRunsOnWithoutTheAlert)
{
    ChildProcess &first = startProgram();
    waitForWindow(guideTitle);
    ASSERT_TRUE(waitForTrayIcons(1));
    ChildProcess &second = startProgram({"--relaunch-after=" + std::to_string(first.pid())});
    // While the first runs, the second only waits: no alert, no second icon.
    EXPECT_FALSE(probe->waitUntil([&] { return alertShown(); }, 2s));
    EXPECT_EQ(trayIcons().size(), 1u);
    EXPECT_TRUE(second.isRunning());

    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(waitUntilEnded(first));
    EXPECT_TRUE(waitForTrayIcons(1)) << "the relaunched copy shows its tray icon";
    EXPECT_TRUE(probe->waitUntil([&] { return viewableWindow(guideTitle).has_value(); }, deadline));
    EXPECT_TRUE(second.isRunning());
    EXPECT_FALSE(alertShown()) << "no \"already running\" alert";
}

TEST_F(OnboardingTest, aProgramOnAnAwkwardPathRelaunchesFromThatPath)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(session->home()) / "odd \"dir\" 'with' $HOME and `date`";
    fs::create_directories(folder);
    const fs::path copy = folder / "relaunch $driver `x`";
    fs::copy_file(RELAUNCH_DRIVER, copy);
    fs::permissions(copy, fs::perms::owner_all);
    const fs::path report = fs::path(session->home()) / "relaunched.txt";

    const auto started = std::chrono::steady_clock::now();
    programs.push_back(session->start({"env", "RELAUNCH_REPORT=" + report.string(), copy.string()}, false,
                                      session->logFile()));
    ASSERT_TRUE(waitUntilEnded(*programs.back()));
    ASSERT_TRUE(probe->waitUntil([&] { return fs::exists(report) && fs::file_size(report) > 0; }, deadline));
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
    EXPECT_TRUE(probe->waitUntil([&] { return ::kill(relaunched, 0) != 0 && errno == ESRCH; }, deadline));
}
