// The program as a new user meets it, end to end, with keys and the mouse only: the shortcut freezes the screen,
// a drag opens the editor and auto-saves the capture, an arrow and Ctrl+S write the edited copy, Ctrl+Q closes
// the editor while the tray stays, the tray's Recent Captures reopens the record; an arrow not yet saved survives
// a kill -9, and the session's SIGTERM, through "Restore unsaved capture"; the tray's Quit ends the program cleanly;
// the "is running" toast of the start does not stay over the editor of a capture taken at once; records of an older
// run without thumbnails hold up neither the tray's Recent Captures, a second start's hand-off, nor the quit. A
// shutter sound on a desktop without sound writes nothing to standard error. A row of Recent Captures chosen with
// the mouse closes the whole tray menu. A capture taken while the editor is open shows and saves the screen.
#include "ProgramSession.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <X11/keysym.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/inotify.h>
#include <unistd.h>

using std::chrono_literals::operator""s;

namespace {

const std::string editorTitle = "Vantle Screenshot";
const std::string runningToastTitle = "Vantle Screenshot is running.";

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

    // The start's toast: a window of its own over the others, which the window manager does not manage.
    std::optional<xcb_window_t> runningToast()
    {
        for (const xcb_window_t window : probe().viewableWindows()) {
            if (probe().windowName(window) == runningToastTitle)
                return window;
        }
        return std::nullopt;
    }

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

    void drag(const Line &line) { desktop->handDrag(line.fromX, line.fromY, line.toX, line.toY); }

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
        const xcb_window_t editor = desktop->captureTheWhiteWindow();
        // The coach arrives a moment after the capture; until then Return has nothing to dismiss.
        if (!probe().waitUntil([&] { return desktop->coachShown(editor); }, ProgramSession::deadline))
            throw std::runtime_error("the coach did not come");
        probe().pressKeys({XK_Return});
        if (!probe().waitUntil([&] { return desktop->readSettings().value("onboarding.editorCoachSeen").toBool(); },
                               ProgramSession::deadline))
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

    void unsavedArrowIsOfferedBackAfter(const std::function<void()> &end);

    // Records of an older run that made no thumbnails: each a 5120 × 2880 capture (one file, hard-linked into
    // every record), its metadata and nothing else. Returns the image file.
    std::filesystem::path plantRecordsWithoutThumbnails(int count)
    {
        const std::filesystem::path image = desktop->home() + "/large-capture.png";
        QImage pixels(5120, 2880, QImage::Format_RGB32);
        for (int y = 0; y < pixels.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(pixels.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                row[x] = (x * 7 + y * 13) % 29 < 4 ? qRgb(20, 20, 24) : qRgb(250 - y % 40, 248, 240 + x % 16);
        }
        if (!pixels.save(QString::fromStdString(image.string()), "PNG"))
            throw std::runtime_error("cannot write " + image.string());
        const long long start = 1767225600000;
        for (int index = 0; index < count; ++index) {
            char id[40];
            std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", index);
            const std::filesystem::path record = std::filesystem::path(desktop->recentsFolder()) / id;
            std::filesystem::create_directories(record);
            std::filesystem::create_hard_link(image, record / "image.png");
            std::ofstream(record / "meta.json")
                << "{\"app\": {\"has_annotations\": false, \"width\": 5120, \"height\": 2880}, "
                << "\"created_unix_ms\": " << start + index * 1000 << ", \"format_version\": 1, \"id\": \"" << id
                << "\", \"last_modified_unix_ms\": " << start + index * 1000 << ", \"saved\": true}\n";
        }
        return image;
    }

    int thumbnailsIn(const std::string &recents)
    {
        int count = 0;
        for (const auto &record : filesIn(recents))
            count += std::filesystem::exists(record / "thumb.png") ? 1 : 0;
        return count;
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

// An arrow drawn and not saved, the program ended by `end`; a new start offers the record first in the tray menu,
// and restoring it shows the arrow.
void MainRoadTest::unsavedArrowIsOfferedBackAfter(const std::function<void()> &end)
{
    xcb_window_t editor = captureTheWhiteWindow();
    ScreenRect editorRect = probe().geometry(editor);
    const Line arrow = acrossTheMiddle(editorRect, 40);
    drawArrow(onScreen(arrow, editorRect));
    // The scene is written before the record's meta.json marks it unsaved; the end waits for both.
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const std::filesystem::path record = recordWithArrows(1);
            return !record.empty() && readText(record / "meta.json").find("\"saved\": false") != std::string::npos;
        },
        ProgramSession::deadline))
        << "no record holds the arrow, marked unsaved";
    end();
    EXPECT_TRUE(desktop->hasRunningMarker()) << "the run's marker is what makes the next start offer the record";

    desktop->start();
    desktop->openTrayMenu();
    probe().pressKeys({XK_Down});
    probe().pressKeys({XK_Return});
    editor = desktop->waitForWindow(editorTitle);
    EXPECT_TRUE(waitForArrowIn(editor, arrow)) << "the arrow was not restored\n" << tail(desktop->errorOutput());

    quitFromTheTray();
}

// While the editor shows a capture the program holds no second copy of the screen; the next shortcut still
// brings up the whole frozen screen darkened, and its drag saves what the screen showed.
TEST_F(MainRoadTest, aCaptureTakenWhileTheEditorIsOpenShowsTheFrozenScreenAndSavesIt)
{
    captureTheWhiteWindow();
    const auto isOriginal = [](const std::filesystem::path &file) {
        const std::string name = file.filename().string();
        return name.rfind("Screenshot-", 0) == 0 && name.find("-edited") == std::string::npos;
    };
    waitForSavedFile([&](const std::string &name) { return isOriginal(name); });
    const std::optional<xcb_window_t> whiteWindow = probe().findWindow("White");
    ASSERT_TRUE(whiteWindow);
    const ScreenRect white = probe().geometry(*whiteWindow);

    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    const xcb_window_t overlay = desktop->waitForOverlay();
    // The white window's bottom left, away from the crosshair and the loupe at the pointer on the editor's title:
    // white under the overlay's 35 % black.
    const ScreenRect corner{white.x + 10, white.bottom() - 40, 30, 30};
    const auto darkenedWhite = [&] {
        const std::vector<uint32_t> pixels = desktop->screenPixels(corner);
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](uint32_t pixel) {
            const int channels[] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
            return std::all_of(std::begin(channels), std::end(channels),
                               [](int channel) { return std::abs(channel - 166) <= 3; });
        });
    };
    EXPECT_TRUE(probe().waitUntil(darkenedWhite, ProgramSession::deadline))
        << "the overlay does not show the frozen white window darkened";

    desktop->handDrag(white.x + 20, white.y + 20, white.x + 320, white.y + 220);
    ASSERT_TRUE(desktop->waitUntilHidden(overlay));
    std::filesystem::path second;
    const bool saved = probe().waitUntil(
        [&] {
            for (const auto &file : filesIn(autoSaveFolder)) {
                if (isOriginal(file) && QImage(QString::fromStdString(file.string())).size() == QSize(300, 200))
                    second = file;
            }
            return !second.empty();
        },
        ProgramSession::deadline);
    ASSERT_TRUE(saved) << "the second capture was not saved";
    const QImage picture(QString::fromStdString(second.string()));
    int notWhite = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            notWhite += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu ? 1 : 0;
    }
    EXPECT_EQ(notWhite, 0);
}

TEST_F(MainRoadTest, theShutterSoundWithoutASoundDeviceWritesNothingToStandardError)
{
    // This desktop has no sound server; without a sound card either, every sound meets ALSA's complaints.
    desktop->writeSettings(QJsonObject{{"capture.shutterSoundMode", "always"}});
    captureTheWhiteWindow();
    // Playing the sound reads the theme's sound file: its opening shows that the capture below played it.
    const char *const shutterFile = "/usr/share/sounds/freedesktop/stereo/camera-shutter.oga";
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, shutterFile, IN_OPEN), 0) << "no shutter sound in the sound theme";
    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    const xcb_window_t overlay = desktop->waitForOverlay();
    const ScreenRect screen = probe().geometry(overlay);
    drag(Line{screen.x + 100, screen.y + 100, screen.x + 300, screen.y + 250});
    ASSERT_TRUE(desktop->waitUntilHidden(overlay));
    const bool played = probe().waitUntil(
        [&] {
            alignas(inotify_event) char events[4096];
            return read(watcher, events, sizeof events) > 0;
        },
        ProgramSession::deadline);
    close(watcher);
    EXPECT_TRUE(played) << "the capture played no shutter sound";
    // The sounds play on a thread of their own: a complaint would come within moments of each.
    EXPECT_FALSE(probe().waitUntil([&] { return desktop->errorOutput().find("ALSA lib") != std::string::npos; }, 3s))
        << tail(desktop->errorOutput());
    quitFromTheTray();
}

TEST_F(MainRoadTest, anUnsavedArrowSurvivesKillNineThroughRestoreUnsavedCapture)
{
    unsavedArrowIsOfferedBackAfter([&] { desktop->kill9(); });
}

TEST_F(MainRoadTest, anUnsavedArrowSurvivesTheSessionsSigtermThroughRestoreUnsavedCapture)
{
    // A logout or shutdown: an orderly end without questions.
    unsavedArrowIsOfferedBackAfter([&] {
        ::kill(desktop->pid(), SIGTERM);
        EXPECT_EQ(desktop->waitForExit(), std::optional<int>(0));
    });
}

// A capture taken while the start's toast is still up: the editor that opens over the toast's place is not
// covered by it. The capture is all the screen's height left of the toast (so the toast is not in the picture),
// and its editor, nearly as tall as the screen, reaches under the tray where the toast shows: there its pixels
// are its own, not the toast's card.
TEST_F(MainRoadTest, theStartsToastDoesNotCoverTheEditorOfACaptureTakenAtOnce)
{
    desktop->startOverAWhiteWindow();
    std::optional<xcb_window_t> toast;
    ASSERT_TRUE(probe().waitUntil([&] { return (toast = runningToast()).has_value(); }, ProgramSession::deadline))
        << "no \"is running\" toast at the start";
    const ScreenRect card = probe().geometry(*toast);
    uint32_t cardColour = 0;
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            cardColour = probe().pixel(card.x + card.width - 12, card.y + card.height / 2);
            return cardColour != 0x000000;
        },
        ProgramSession::deadline))
        << "the toast was never drawn";

    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    const xcb_window_t overlay = desktop->waitForOverlay();
    drag(Line{20, X11Session::trayHeight + 20, card.x - 10, X11Session::screenHeight - 20});
    ASSERT_TRUE(desktop->waitUntilHidden(overlay));
    const xcb_window_t editor = desktop->waitForWindow(editorTitle);
    // The window may map at the size it had before and be fitted to the capture a moment later, longer on a busy
    // machine: its place is taken once it has grown over the toast's place and two looks agree.
    ScreenRect window;
    ScreenRect shared;
    probe().waitUntil(
        [&] {
            const ScreenRect last = window;
            window = probe().geometry(editor);
            shared = ScreenRect{std::max(window.x, card.x), std::max(window.y, card.y),
                                std::min(window.right(), card.right()) - std::max(window.x, card.x),
                                std::min(window.bottom(), card.bottom()) - std::max(window.y, card.y)};
            return window == last && shared.width > 20 && shared.height > 20;
        },
        ProgramSession::deadline);
    ASSERT_TRUE(shared.width > 20 && shared.height > 20)
        << "the editor (" << window.x << "," << window.y << " " << window.width << "x" << window.height
        << ") does not reach the toast's place (" << card.x << "," << card.y << " " << card.width << "x" << card.height
        << ")";
    EXPECT_FALSE(runningToast().has_value()) << "the toast is still up over the editor";
    size_t cardPixels = 0;
    EXPECT_TRUE(probe().waitUntil(
        [&] {
            const std::vector<uint32_t> pixels = desktop->screenPixels(shared);
            cardPixels = size_t(std::count(pixels.begin(), pixels.end(), cardColour));
            return !pixels.empty() && cardPixels * 20 < pixels.size();
        },
        ProgramSession::deadline))
        << cardPixels << " pixels of the toast's card over the editor";
}

TEST_F(MainRoadTest, recordsWithoutThumbnailsNeitherHoldUpTheTrayMenuNorTheHandOff)
{
    // Making all their thumbnails takes far longer than any wait below.
    constexpr int records = 60;
    const std::filesystem::path image = plantRecordsWithoutThumbnails(records);
    desktop->start();
    desktop->waitForTrayIcon();

    // Recent Captures lists its ten rows at once, those still without a thumbnail with a placeholder.
    desktop->openTrayMenu();
    for (int step = 0; step < 5; ++step)
        probe().pressKeys({XK_Down});
    probe().pressKeys({XK_Right});
    ASSERT_TRUE(probe().waitUntil([&] { return desktop->openMenus().size() == 2; }, ProgramSession::deadline))
        << "Recent Captures did not open while the thumbnails were being made";
    EXPECT_GT(probe().geometry(desktop->openMenus().back()).height, 10 * 60) << "the submenu does not list ten rows";
    EXPECT_LT(thumbnailsIn(desktop->recentsFolder()), records) << "the thumbnails were all made before the menu";

    // Meanwhile a second start hands a file over: answered at once, it ends without an alert, and the running
    // copy opens the file.
    const auto second = desktop->startAnother({image.string()});
    EXPECT_TRUE(probe().waitUntil([&] { return !second->isRunning(); }, ProgramSession::deadline))
        << "the second start is still waiting for an answer";
    EXPECT_EQ(second->exitCode(), std::optional<int>(0));
    probe().pressKeys({XK_Escape});
    probe().pressKeys({XK_Escape});
    EXPECT_NO_THROW(desktop->waitForWindow(editorTitle)) << "the handed-over file did not open";

    // Quitting in the middle of the backfill ends the program cleanly. How long the quit waits (for the one record
    // at hand at most) is shown by RecentCapturesMenuBackfillTest, which holds the backfill's work at each record.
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
