// The program as a new user meets it, end to end, with keys and the mouse only: the shortcut freezes the screen,
// a drag opens the editor and auto-saves the capture, an arrow and Ctrl+S write the edited copy, Ctrl+Q closes
// the editor while the tray stays, the tray's Recent Captures reopens the record; an arrow not yet saved survives
// a kill -9 through "Restore unsaved capture"; the tray's Quit ends the program cleanly. A row of Recent Captures
// chosen with the mouse closes the whole tray menu.
#include "ProgramSession.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <X11/keysym.h>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace std::chrono_literals;

namespace {

const std::string editorTitle = "Vantle Screenshot";

struct Line {
    int fromX, fromY, toX, toY;
};

// An arrow's pixel over the white capture: a strong colour, far from white and from the greys.
bool isInk(uint32_t colour)
{
    const int channels[] = {int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
    const auto [least, most] = std::minmax_element(std::begin(channels), std::end(channels));
    return *most - *least > 100;
}

std::vector<std::filesystem::path> filesIn(const std::string &folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    return files;
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The tray menu's highlight: the palette's accent, a clear blue far from the menu's light or dark rows.
bool isHighlight(uint32_t colour)
{
    return int(colour & 0xFF) - int(colour >> 16 & 0xFF) > 80;
}

// The end of a long log, enough to see what the program did last.
std::string tail(const std::string &text)
{
    constexpr size_t kept = 4000;
    return text.size() <= kept ? text : text.substr(text.size() - kept);
}

size_t occurrences(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class MainRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM);
        autoSaveFolder = desktop->home() + "/Pictures/Auto";
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->writeSettings(ProgramSession::autoSaveInto(autoSaveFolder));
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    // The one file in the auto-save folder whose name satisfies the test, once it is there.
    std::filesystem::path waitForSavedFile(const std::function<bool(const std::string &)> &nameFits)
    {
        std::filesystem::path found;
        const bool there = probe().waitUntil(
            [&] {
                for (const auto &file : filesIn(autoSaveFolder)) {
                    if (nameFits(file.filename().string()) && QImage(QString::fromStdString(file)).width() > 0) {
                        found = file;
                        return true;
                    }
                }
                return false;
            },
            ProgramSession::deadline);
        if (!there)
            throw std::runtime_error("no fitting file was saved in " + autoSaveFolder);
        return found;
    }

    // A drag as a hand makes it: pressed, moved in steps, let go.
    void drag(const Line &line)
    {
        probe().buttonDown(line.fromX, line.fromY);
        for (int step = 1; step <= 10; ++step)
            probe().movePointer(line.fromX + (line.toX - line.fromX) * step / 10,
                                line.fromY + (line.toY - line.fromY) * step / 10);
        probe().buttonUp(line.toX, line.toY);
    }

    // A line through the editor window's middle, in the window's own coordinates, so it can be found again
    // wherever the window is placed next time.
    static Line acrossTheMiddle(const ScreenRect &editor, int offsetY)
    {
        const int middleX = editor.width / 2;
        const int middleY = editor.height / 2 + offsetY;
        return Line{middleX - 140, middleY - 20, middleX + 140, middleY + 20};
    }

    static Line onScreen(const Line &line, const ScreenRect &editor)
    {
        return Line{editor.x + line.fromX, editor.y + line.fromY, editor.x + line.toX, editor.y + line.toY};
    }

    // True when the screen shows ink along most of the line's middle, looking a few pixels to either side.
    bool showsArrowAlong(const Line &line)
    {
        int hits = 0;
        constexpr int samples = 12;
        for (int sample = 2; sample < samples - 2; ++sample) {
            const int x = line.fromX + (line.toX - line.fromX) * sample / samples;
            const int y = line.fromY + (line.toY - line.fromY) * sample / samples;
            bool inked = false;
            for (int dy = -4; dy <= 4 && !inked; ++dy)
                inked = isInk(probe().pixel(x, y + dy));
            hits += inked ? 1 : 0;
        }
        return hits >= (samples - 4) * 3 / 4;
    }

    bool waitForArrowAlong(const Line &line)
    {
        return probe().waitUntil([&] { return showsArrowAlong(line); }, ProgramSession::deadline);
    }

    // The same for a line in the window's own coordinates. A window just mapped may still be placed by the
    // window manager, so its position is read again at each look.
    bool waitForArrowIn(xcb_window_t window, const Line &line)
    {
        return probe().waitUntil([&] { return showsArrowAlong(onScreen(line, probe().geometry(window))); },
                                 ProgramSession::deadline);
    }

    // Draws an arrow with the arrow tool along the line (screen coordinates) in the active editor.
    void drawArrow(const Line &line)
    {
        probe().pressKeys({XK_a});
        drag(line);
    }

    // The record whose scene holds at least that many arrows; empty while there is none.
    std::filesystem::path recordWithArrows(size_t arrows)
    {
        for (const auto &record : filesIn(desktop->recentsFolder())) {
            if (occurrences(readText(record / "scene.json"), "\"arrow\"") >= arrows)
                return record;
        }
        return {};
    }

    // The shortcut freezes the screen under the overlay; a drag inside a white window captures part of it and
    // opens the editor. Returns the editor, made active, with the first-run coach dismissed by Return.
    xcb_window_t captureTheWhiteWindow()
    {
        const ScreenRect whiteRect = desktop->startOverAWhiteWindow();
        probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
        const xcb_window_t overlay = desktop->waitForOverlay();
        drag(Line{whiteRect.x + 40, whiteRect.y + 40, whiteRect.x + 640, whiteRect.y + 440});
        if (!desktop->waitUntilHidden(overlay))
            throw std::runtime_error("the overlay stayed up after the drag");
        const xcb_window_t editor = desktop->waitForWindow(editorTitle);
        desktop->activate(editor);
        // The coach arrives a moment after the capture: Return is pressed again until it has been there to take it.
        const bool dismissed = probe().waitUntil(
            [&] {
                probe().pressKeys({XK_Return});
                return probe().waitUntil(
                    [&] { return desktop->readSettings().value("onboarding.editorCoachSeen").toBool(); }, 2s);
            },
            ProgramSession::deadline);
        if (!dismissed)
            throw std::runtime_error("Return did not dismiss the coach");
        return editor;
    }

    // The tray's Quit, its last row, reached by keys: the program ends cleanly and leaves no running marker.
    void quitFromTheTray()
    {
        desktop->openTrayMenu();
        probe().pressKeys({XK_Up});
        probe().pressKeys({XK_Return});
        EXPECT_EQ(desktop->waitForExit(), std::optional<int>(0));
        EXPECT_FALSE(desktop->hasRunningMarker()) << "a clean quit removes running.lock";
    }

    std::unique_ptr<ProgramSession> desktop;
    std::string autoSaveFolder;
};

}

TEST_F(MainRoadTest, captureAnnotateSaveAndReopenFromTheTray)
{
    xcb_window_t editor = captureTheWhiteWindow();
    const auto isOriginal = [](const std::string &name) {
        return name.rfind("Screenshot-", 0) == 0 && name.find("-edited") == std::string::npos &&
               name.size() > 4 && name.substr(name.size() - 4) == ".png";
    };
    const std::filesystem::path original = waitForSavedFile(isOriginal);
    const QImage untouched(QString::fromStdString(original));
    EXPECT_EQ(untouched.size(), QSize(600, 400));
    EXPECT_EQ(untouched.pixel(300, 200) & 0xFFFFFF, 0xFFFFFFu) << "the capture is the white window";

    // An arrow and Ctrl+S: the edited copy next to the original, inked where the original is white.
    ScreenRect editorRect = probe().geometry(editor);
    const Line first = acrossTheMiddle(editorRect, -40);
    drawArrow(onScreen(first, editorRect));
    ASSERT_TRUE(waitForArrowAlong(onScreen(first, editorRect))) << "the arrow is not on screen";
    probe().pressKeys({XK_Control_L, XK_s});
    const std::filesystem::path edited = waitForSavedFile(
        [&](const std::string &name) { return name == original.stem().string() + "-edited.png"; });
    const QImage annotated(QString::fromStdString(edited));
    ASSERT_EQ(annotated.size(), untouched.size());
    int changed = 0;
    QRect changedArea;
    for (int y = 0; y < annotated.height(); ++y) {
        for (int x = 0; x < annotated.width(); ++x) {
            if (annotated.pixel(x, y) != untouched.pixel(x, y)) {
                ++changed;
                changedArea |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_GT(changed, 500) << "the edited file holds no arrow";
    // The arrow runs along the drag: wide, not tall.
    EXPECT_GT(changedArea.width(), 200);
    EXPECT_LT(changedArea.height(), 150);

    // Ctrl+Q closes the editor; the program stays in the tray.
    probe().pressKeys({XK_Control_L, XK_q});
    ASSERT_TRUE(desktop->waitUntilHidden(editor));
    EXPECT_TRUE(desktop->isRunning());

    // Tray → Recent Captures → its first row, by keys: the editor comes back showing the arrow.
    desktop->openTrayMenu();
    // Capture Area, Capture Window, Timed Capture, Open Image…, Recent Captures.
    for (int step = 0; step < 5; ++step)
        probe().pressKeys({XK_Down});
    probe().pressKeys({XK_Right});
    ASSERT_TRUE(probe().waitUntil([&] { return desktop->openMenus().size() == 2; }, ProgramSession::deadline))
        << "Recent Captures did not open";
    probe().pressKeys({XK_Return});
    editor = desktop->waitForWindow(editorTitle);
    ASSERT_TRUE(waitForArrowIn(editor, first)) << "the reopened record shows no arrow";

    // The reopened record takes keys straight away: a second arrow, no click first. Drawing it makes the record
    // unsaved again; once its scene holds both, a kill -9 and a new start restore both.
    editorRect = probe().geometry(editor);
    const Line second = acrossTheMiddle(editorRect, 60);
    drawArrow(onScreen(second, editorRect));
    ASSERT_TRUE(waitForArrowIn(editor, second)) << "the reopened record took no second arrow\n"
                                                << tail(desktop->errorOutput());
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const std::filesystem::path record = recordWithArrows(2);
            return !record.empty() && readText(record / "meta.json").find("\"saved\": false") != std::string::npos;
        },
        ProgramSession::deadline))
        << "no record holds both arrows, marked unsaved";
    desktop->kill9();
    desktop->start();
    desktop->openTrayMenu();
    probe().pressKeys({XK_Down});
    probe().pressKeys({XK_Return});
    editor = desktop->waitForWindow(editorTitle);
    EXPECT_TRUE(waitForArrowIn(editor, first)) << "the first arrow was not restored";
    EXPECT_TRUE(waitForArrowIn(editor, second)) << "the second arrow was not restored";

    quitFromTheTray();
}

TEST_F(MainRoadTest, anUnsavedArrowSurvivesKillNineThroughRestoreUnsavedCapture)
{
    xcb_window_t editor = captureTheWhiteWindow();
    ScreenRect editorRect = probe().geometry(editor);
    const Line arrow = acrossTheMiddle(editorRect, 40);
    drawArrow(onScreen(arrow, editorRect));
    // The scene is written before the record's meta.json marks it unsaved; the kill waits for both.
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const std::filesystem::path record = recordWithArrows(1);
            return !record.empty() && readText(record / "meta.json").find("\"saved\": false") != std::string::npos;
        },
        ProgramSession::deadline))
        << "no record holds the arrow, marked unsaved";
    desktop->kill9();
    EXPECT_TRUE(desktop->hasRunningMarker()) << "a killed program cannot have cleaned up";

    // A new start offers the record first in the tray menu; restoring it shows the arrow.
    desktop->start();
    desktop->openTrayMenu();
    probe().pressKeys({XK_Down});
    probe().pressKeys({XK_Return});
    editor = desktop->waitForWindow(editorTitle);
    EXPECT_TRUE(waitForArrowIn(editor, arrow)) << "the arrow was not restored\n" << tail(desktop->errorOutput());

    quitFromTheTray();
}

TEST_F(MainRoadTest, aRecentCaptureChosenWithTheMouseClosesTheWholeTrayMenu)
{
    // The editor stays open: the row reopens the record over it.
    captureTheWhiteWindow();
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            for (const auto &record : filesIn(desktop->recentsFolder())) {
                if (std::filesystem::exists(record / "image.png"))
                    return true;
            }
            return false;
        },
        ProgramSession::deadline))
        << "the capture was not recorded";

    const ScreenRect tray = probe().geometry(desktop->openTrayMenu());
    // Capture Area, Capture Window, Timed Capture, Open Image…, Recent Captures.
    for (int step = 0; step < 5; ++step)
        probe().pressKeys({XK_Down});
    probe().pressKeys({XK_Right});
    std::vector<xcb_window_t> menus;
    ASSERT_TRUE(probe().waitUntil([&] { return (menus = desktop->openMenus()).size() == 2; },
                                  ProgramSession::deadline))
        << "Recent Captures did not open";
    const ScreenRect recents = probe().geometry(menus.back());

    // Its row stays highlighted beside the submenu and ends in the submenu arrow: something unlike the highlight
    // in its last 24 pixels.
    const int column = tray.right() - 32;
    int arrowMarks = 0;
    const bool arrowShown = probe().waitUntil(
        [&] {
            int top = std::max(tray.y, recents.y - 12);
            while (top < recents.y + 12 && !isHighlight(probe().pixel(column, top)))
                ++top;
            int bottom = top;
            while (bottom < tray.bottom() && isHighlight(probe().pixel(column, bottom)))
                ++bottom;
            if (bottom - top < 10)
                return false;
            arrowMarks = 0;
            for (int y = top + 3; y < bottom - 3; ++y) {
                for (int x = tray.right() - 26; x < tray.right() - 2; ++x)
                    arrowMarks += isHighlight(probe().pixel(x, y)) ? 0 : 1;
            }
            return arrowMarks >= 6;
        },
        ProgramSession::deadline);
    EXPECT_TRUE(arrowShown) << "the Recent Captures row shows no submenu arrow (" << arrowMarks << " marks)";

    probe().click(recents.x + recents.width / 2, recents.y + 20);
    EXPECT_TRUE(probe().waitUntil([&] { return desktop->openMenus().empty(); }, ProgramSession::deadline))
        << desktop->openMenus().size() << " menus stayed open over the editor";
    EXPECT_TRUE(desktop->viewableWindow(editorTitle).has_value());

    quitFromTheTray();
}
