// Every program's process group is awaited after the desktop stops, so a test never leaves one behind.
#include "DriverDesktopTest.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

void DriverDesktopTest::SetUp()
{
    session = std::make_unique<X11Session>();
    probe = std::make_unique<X11Probe>(session->display());
}

void DriverDesktopTest::TearDown()
{
    beforeStop();
    std::vector<pid_t> groups;
    if (driver)
        groups.push_back(driver->pid());
    for (const auto &process : processes)
        groups.push_back(process->pid());
    driver.reset();
    processes.clear();
    probe.reset();
    if (session)
        session->stop();
    for (const pid_t group : groups) {
        EXPECT_TRUE(waitForGone(group));
    }
    if (session) {
        EXPECT_TRUE(session->allStopped());
    }
}

bool DriverDesktopTest::waitForGone(pid_t group)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
        if (kill(-group, 0) != 0 && errno == ESRCH)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::string DriverDesktopTest::expectLine(const std::string &prefix, std::vector<std::string> *passed)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        const auto line = driver->readLine(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        if (!line)
            break;
        if (line->rfind(prefix, 0) == 0)
            return line->substr(prefix.size());
        if (passed)
            passed->push_back(*line);
    }
    ADD_FAILURE() << "the driver did not report \"" << prefix << "\"";
    return {};
}

xcb_window_t DriverDesktopTest::waitForWindow(const std::string &title)
{
    std::optional<xcb_window_t> window;
    const bool found = probe->waitUntil(
        [&] { return (window = probe->findWindow(title)) && probe->isViewable(*window); }, deadline);
    if (!found)
        throw std::runtime_error("no window \"" + title + "\" came up");
    return *window;
}
