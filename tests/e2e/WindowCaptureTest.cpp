// The real program on a desktop of the tests' own, driven through its shortcuts and tray as a user would: the
// window picker over two pattern windows picks the frontmost window that is not ours and records its frame as
// the screen showed it; the keyboard moves to the other; a cancelled capture gives the focus back, also when our
// editor took it while the overlay was up; a capture started in our editor leaves the editor active.
#include "PatternColour.h"
#include "ProgramSession.h"

#include <QImage>
#include <X11/keysym.h>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr auto deadline = ProgramSession::deadline;
const std::vector<unsigned> superShift2{XK_Super_L, XK_Shift_L, XK_2};

// The pattern program itself belongs to the session, which ends it.
struct Pattern {
    xcb_window_t window = 0;
    ScreenRect client;
};

// The program with the settings of a user past the first-run guide, its tray icon in place.
class WindowCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(SCREENSHOT_PROGRAM);
        desktop->writeSettings(ProgramSession::setUpUser());
    }

    void TearDown() override
    {
        patterns.clear();
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    void startProgram(std::vector<std::string> arguments = {})
    {
        desktop->start(std::move(arguments));
        desktop->waitForTrayIcon();
    }

    // A pattern window, on top and focused by openbox.
    Pattern &startPattern(ScreenRect asked)
    {
        Pattern pattern;
        ChildProcess *process = nullptr;
        // By its title: a window of the desktop's own can map meanwhile on a busy machine.
        pattern.window = desktop->waitForNewWindow(
            [&] {
                process = &desktop->startOther({PATTERN_WINDOW, std::to_string(asked.x), std::to_string(asked.y),
                                                std::to_string(asked.width), std::to_string(asked.height), "0"});
            },
            "Pattern Window");
        EXPECT_TRUE(process->readLine(deadline)) << "the pattern window never painted";
        // Mapped while our editor was active, it may have opened behind the editor: asked to the front as a
        // taskbar would, then its title bar is clicked once the window manager has it in place, so it holds the
        // keyboard too. Its rectangle is read once it is active.
        desktop->requestActivation(pattern.window);
        EXPECT_NO_THROW(desktop->activate(pattern.window))
            << "window " << pattern.window << ", active " << probe().activeWindow().value_or(0) << " \""
            << probe().windowName(probe().activeWindow().value_or(0)) << '"';
        pattern.client = probe().geometry(pattern.window);
        patterns.push_back(std::move(pattern));
        return patterns.back();
    }

    // _NET_FRAME_EXTENTS of a window: left, right, top, bottom; empty when the manager set none.
    std::vector<uint32_t> frameExtents(xcb_window_t window)
    {
        xcb_connection_t *connection = xcb_connect(desktop->session().display().c_str(), nullptr);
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
        const auto window = probe().findWindow("Region Selection");
        if (window && probe().isViewable(*window))
            return window;
        return std::nullopt;
    }

    std::set<std::string> records() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(desktop->recentsFolder(), error)) {
            if (entry.is_directory())
                names.insert(entry.path().string());
        }
        return names;
    }

    // The picture of the record that appears after `before`; a null image when none comes.
    QImage newRecordImage(const std::set<std::string> &before)
    {
        QImage image;
        probe().waitUntil(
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
        probe().movePointer(5, 5);
        probe().pressKeys(superShift2);
        // Keys typed before the picker holds the keyboard would reach the window with the focus (our editor).
        ASSERT_TRUE(probe().waitUntil([&] { return overlay().has_value() && probe().keyboardGrabbed(); }, deadline))
            << "no picker came up";
    }

    std::unique_ptr<ProgramSession> desktop;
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
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(probe().waitUntil([&] { return !overlay(); }, deadline));
    const QImage first = newRecordImage(before);
    ASSERT_FALSE(first.isNull()) << "no record of the first pick";
    EXPECT_TRUE(showsPattern(first, front));

    // Our editor now shows the first pick; it is not offered.
    ASSERT_TRUE(probe().waitUntil([&] { return probe().findWindow("Vantle Screenshot").has_value(); }, deadline));
    before = records();
    ASSERT_NO_FATAL_FAILURE(openPicker());
    probe().pressKeys({XK_Right});
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(probe().waitUntil([&] { return !overlay(); }, deadline));
    const QImage second = newRecordImage(before);
    ASSERT_FALSE(second.isNull()) << "no record of the second pick";
    EXPECT_TRUE(showsPattern(second, behind));
}

TEST_F(WindowCaptureTest, aCancelledAreaCaptureGivesTheFocusBackToTheWindowThatHadIt)
{
    ASSERT_NO_FATAL_FAILURE(startProgram());
    Pattern &pattern = startPattern({60, 80, 420, 300});
    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    ASSERT_TRUE(probe().waitUntil([&] { return overlay().has_value(); }, deadline)) << "no overlay came up";
    probe().pressKeys({XK_Escape});
    ASSERT_TRUE(probe().waitUntil([&] { return !overlay(); }, deadline));
    // The overlay takes the keyboard without the window manager's activation, so the window that had the
    // focus keeps or gets it back; either way the user types into it again.
    EXPECT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == pattern.window; }, deadline));
}

namespace {

// The program started with a picture on its command line, which opens in the editor: our own titled window.
class WindowCaptureFromOurEditorTest : public WindowCaptureTest {
protected:
    xcb_window_t startWithEditor()
    {
        const std::string picture = desktop->home() + "/picture.png";
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!image.save(QString::fromStdString(picture)))
            throw std::runtime_error("cannot write the picture");
        startProgram({picture});
        return desktop->waitForWindow("Vantle Screenshot");
    }

    // Presses the keys, waits for the overlay and cancels it with Escape.
    void startAndCancel(const std::vector<unsigned> &keys)
    {
        probe().movePointer(5, 5);
        probe().pressKeys(keys);
        const xcb_window_t cover = desktop->waitForOverlay();
        probe().pressKeys({XK_Escape});
        ASSERT_TRUE(desktop->waitUntilHidden(cover)) << "Escape left the overlay up";
    }
};

}

TEST_F(WindowCaptureFromOurEditorTest, aCaptureStartedInOurEditorLeavesTheEditorActive)
{
    const xcb_window_t editor = startWithEditor();
    desktop->activate(editor);
    const struct {
        const char *name;
        std::vector<unsigned> keys;
    } captures[] = {{"area", {XK_Control_L, XK_Shift_L, XK_2}}, {"window", superShift2}};
    for (const auto &capture : captures) {
        SCOPED_TRACE(capture.name);
        ASSERT_NO_FATAL_FAILURE(startAndCancel(capture.keys));
        EXPECT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == editor; }, deadline))
            << "the editor is no longer active";
    }
}

TEST_F(WindowCaptureFromOurEditorTest, aCancelledCaptureHandsTheFocusBackWhenOurEditorTookItMeanwhile)
{
    const xcb_window_t editor = startWithEditor();
    Pattern &pattern = startPattern({60, 80, 420, 300});
    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    const xcb_window_t cover = desktop->waitForOverlay();
    // While the overlay is up, a taskbar activates our editor, and the window manager raises it.
    desktop->requestActivation(editor);
    ASSERT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == editor; }, deadline))
        << "the window manager did not activate the editor";
    // A click without a drag cancels. (Keys now go to the active editor, not to the overlay.)
    probe().click(700, 600);
    ASSERT_TRUE(desktop->waitUntilHidden(cover)) << "the click left the overlay up";
    // The window the user was in when the capture started has the focus again, our editor behind it.
    EXPECT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == pattern.window; }, deadline))
        << "the focus stayed with our editor";
    EXPECT_TRUE(probe().waitUntil(
        [&] {
            const auto order = probe().stacking();
            const auto ours = std::find(order.begin(), order.end(), editor);
            const auto theirs = std::find(order.begin(), order.end(), pattern.window);
            return ours != order.end() && theirs != order.end() && ours < theirs;
        },
        deadline))
        << "our editor stayed above the window";
}
