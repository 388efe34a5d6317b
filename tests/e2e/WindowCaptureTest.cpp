// The real program on a desktop of the tests' own, driven through its shortcuts and tray as a user would: the
// window picker over two pattern windows picks the frontmost window that is not ours and records its frame as
// the screen showed it; the keyboard moves to the other; a cancelled capture gives the focus back.
#include "PatternColour.h"
#include "X11Probe.h"
#include "X11Session.h"

#include <QImage>
#include <X11/keysym.h>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <deque>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Generous: waits end as soon as their condition holds, and the machine may be busy.
constexpr auto deadline = 30s;
const std::string bundle = "software.vantleworks.screenshot";
const std::vector<unsigned> superShift2{XK_Super_L, XK_Shift_L, XK_2};

struct Pattern {
    std::unique_ptr<ChildProcess> process;
    xcb_window_t window = 0;
    ScreenRect client;
};

// The program with the settings of a user past the first-run guide, its tray icon in place.
class WindowCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<X11Session>();
        probe = std::make_unique<X11Probe>(session->display());
    }

    void TearDown() override
    {
        std::vector<pid_t> groups;
        if (program)
            groups.push_back(program->pid());
        for (auto &pattern : patterns)
            groups.push_back(pattern.process->pid());
        program.reset();
        patterns.clear();
        probe.reset();
        if (session)
            session->stop();
        for (const pid_t group : groups)
            EXPECT_TRUE(waitForGone(group));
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

    std::string recentsFolder() const { return session->home() + "/.local/share/" + bundle + "/recents"; }

    void startProgram(std::vector<std::string> arguments = {})
    {
        const std::string folder = session->home() + "/.config/" + bundle;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/defaults.json", std::ios::trunc)
            << R"({"onboarding.completed": true, "capture.shutterSoundMode": "off", "capture.copyToClipboard": false})";
        arguments.insert(arguments.begin(), SCREENSHOT_PROGRAM);
        program = session->start(arguments, false, session->home() + "/program.log");
        ASSERT_TRUE(probe->waitUntil([&] { return !probe->embeddedWindows().empty(); }, deadline))
            << "the tray icon never came";
    }

    // A pattern window, on top and focused by openbox.
    Pattern &startPattern(ScreenRect asked)
    {
        Pattern pattern;
        const std::set<xcb_window_t> before = patternWindows();
        pattern.process = session->start({PATTERN_WINDOW, std::to_string(asked.x), std::to_string(asked.y),
                                          std::to_string(asked.width), std::to_string(asked.height), "0"});
        EXPECT_TRUE(pattern.process->readLine(deadline)) << "the pattern window never painted";
        EXPECT_TRUE(probe->waitUntil(
            [&] {
                for (const xcb_window_t window : patternWindows()) {
                    if (!before.count(window) && probe->isViewable(window))
                        pattern.window = window;
                }
                return pattern.window != 0;
            },
            deadline));
        pattern.client = probe->geometry(pattern.window);
        probe->click(pattern.client.x + pattern.client.width - 20, pattern.client.y + pattern.client.height - 20);
        EXPECT_TRUE(probe->waitUntil([&] { return probe->activeWindow() == pattern.window; }, deadline));
        patterns.push_back(std::move(pattern));
        return patterns.back();
    }

    // The managed windows; a new pattern window is the one not there before.
    std::set<xcb_window_t> patternWindows()
    {
        const auto stacking = probe->stacking();
        return {stacking.begin(), stacking.end()};
    }

    // _NET_FRAME_EXTENTS of a window: left, right, top, bottom; empty when the manager set none.
    std::vector<uint32_t> frameExtents(xcb_window_t window)
    {
        xcb_connection_t *connection = xcb_connect(session->display().c_str(), nullptr);
        std::vector<uint32_t> words;
        const auto atomCookie = xcb_intern_atom(connection, 0, 18, "_NET_FRAME_EXTENTS");
        if (auto *atom = xcb_intern_atom_reply(connection, atomCookie, nullptr)) {
            const auto cookie = xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4);
            if (auto *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
                const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
                if (reply->format == 32)
                    words.assign(data, data + xcb_get_property_value_length(reply) / 4);
                free(reply);
            }
            free(atom);
        }
        xcb_disconnect(connection);
        return words;
    }

    std::optional<xcb_window_t> overlay()
    {
        const auto window = probe->findWindow("Region Selection");
        if (window && probe->isViewable(*window))
            return window;
        return std::nullopt;
    }

    std::set<std::string> records() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(recentsFolder(), error)) {
            if (entry.is_directory())
                names.insert(entry.path().string());
        }
        return names;
    }

    // The picture of the record that appears after `before`; a null image when none comes.
    QImage newRecordImage(const std::set<std::string> &before)
    {
        QImage image;
        probe->waitUntil(
            [&] {
                for (const std::string &record : records()) {
                    if (!before.count(record) && image.load(QString::fromStdString(record + "/image.png")))
                        return true;
                }
                return false;
            },
            deadline);
        return image;
    }

    // Whether the picture is the window's frame with the pattern in its client part.
    ::testing::AssertionResult showsPattern(const QImage &image, const Pattern &pattern)
    {
        const auto extents = frameExtents(pattern.window);
        if (extents.size() != 4)
            return ::testing::AssertionFailure() << "the window has no frame extents";
        const int left = int(extents[0]);
        const int top = int(extents[2]);
        const QSize frame(pattern.client.width + left + int(extents[1]), pattern.client.height + top + int(extents[3]));
        if (image.size() != frame)
            return ::testing::AssertionFailure() << "picture " << image.width() << "x" << image.height() << ", frame "
                                                 << frame.width() << "x" << frame.height();
        int mismatches = 0;
        for (int y = 4; y < pattern.client.height - 4; y += 37) {
            for (int x = 4; x < pattern.client.width - 4; x += 41)
                mismatches += (image.pixel(left + x, top + y) & 0xffffff) != (patternColour(x, y) & 0xffffff) ? 1 : 0;
        }
        if (mismatches != 0)
            return ::testing::AssertionFailure() << mismatches << " pixels differ from the pattern";
        return ::testing::AssertionSuccess();
    }

    // Presses the window shortcut with the pointer in the picker's margin and waits for the picker.
    void openPicker()
    {
        probe->movePointer(5, 5);
        probe->pressKeys(superShift2);
        ASSERT_TRUE(probe->waitUntil([&] { return overlay().has_value(); }, deadline)) << "no picker came up";
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<X11Probe> probe;
    std::unique_ptr<ChildProcess> program;
    std::deque<Pattern> patterns;
};

}

TEST_F(WindowCaptureTest, pickerTakesTheFrontWindowThenTheOtherWithOurEditorOpen)
{
    Pattern &behind = startPattern({40, 60, 420, 300});
    Pattern &front = startPattern({620, 320, 400, 280});
    ASSERT_NO_FATAL_FAILURE(startProgram());

    auto before = records();
    ASSERT_NO_FATAL_FAILURE(openPicker());
    probe->pressKeys({XK_Return});
    ASSERT_TRUE(probe->waitUntil([&] { return !overlay(); }, deadline));
    const QImage first = newRecordImage(before);
    ASSERT_FALSE(first.isNull()) << "no record of the first pick";
    EXPECT_TRUE(showsPattern(first, front));

    // Our editor now shows the first pick; it is not offered.
    ASSERT_TRUE(probe->waitUntil([&] { return probe->findWindow("Vantle Screenshot").has_value(); }, deadline));
    before = records();
    ASSERT_NO_FATAL_FAILURE(openPicker());
    probe->pressKeys({XK_Right});
    probe->pressKeys({XK_Return});
    ASSERT_TRUE(probe->waitUntil([&] { return !overlay(); }, deadline));
    const QImage second = newRecordImage(before);
    ASSERT_FALSE(second.isNull()) << "no record of the second pick";
    EXPECT_TRUE(showsPattern(second, behind));
}

TEST_F(WindowCaptureTest, aCancelledAreaCaptureGivesTheFocusBackToTheWindowThatHadIt)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    Pattern &pattern = startPattern({60, 80, 420, 300});
    probe->pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    ASSERT_TRUE(probe->waitUntil([&] { return overlay().has_value(); }, deadline)) << "no overlay came up";
    probe->pressKeys({XK_Escape});
    ASSERT_TRUE(probe->waitUntil([&] { return !overlay(); }, deadline));
    // The overlay takes the keyboard without the window manager's activation, so the window that had the
    // focus keeps or gets it back; either way the user types into it again.
    EXPECT_TRUE(probe->waitUntil([&] { return probe->activeWindow() == pattern.window; }, deadline));
}
