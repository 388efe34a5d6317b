// The editor window's output and top bar in the real program, driven with keys and the mouse: with auto-save off
// Ctrl+S opens the save panel, where Return writes the capture to the Desktop and Escape writes nothing, and
// Save As writes a typed name in the format its extension names; with auto-save on, Ctrl+S of a capture already
// saved writes nothing and a crop applied from its bar is what the next Ctrl+S writes; the top bar's empty strip
// moves the window when dragged and does on a double click what the desktop is set to do; the save panel comes up
// painted, not black, on a full-HD and on a 4K screen, and once it goes the editor draws itself again where it
// was; a failed auto-save says so each time, also when the words are the same, and an unusable auto-save folder
// says why Save As comes up. The editor's keys: the tool letters reach the canvas while the first-run coach is up
// (which leaves nothing of its slide behind) and after a click on "Fit", Return dismisses the coach, Ctrl++ zooms
// in and Ctrl+- out (also from the keypad) and Ctrl+W closes the editor. A double click on a text box, with the arrow or the text tool, on its glyphs or
// between them, opens it for typing.
#include "ProgramSession.h"

#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using std::chrono_literals::operator""s;

namespace {

const std::string savePanelTitle = "Save As";
const std::string editorTitle = "Vantle Screenshot";

std::vector<std::filesystem::path> filesIn(const std::string &folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> sorted(std::vector<std::filesystem::path> files)
{
    std::sort(files.begin(), files.end());
    return files;
}

std::string names(const std::vector<std::filesystem::path> &files)
{
    std::string text;
    for (const auto &file : files)
        text += " \"" + file.filename().string() + "\"";
    return text.empty() ? " nothing" : text;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file's format as its bytes tell it ("png", "jpeg", ...), whatever its name says.
std::string formatOf(const std::filesystem::path &file)
{
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setDecideFormatFromContent(true);
    return reader.format().toStdString();
}

bool hasState(X11Probe &probe, xcb_window_t window, const std::string &state)
{
    const auto states = probe.netWmState(window);
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool isMaximized(X11Probe &probe, xcb_window_t window)
{
    return hasState(probe, window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           hasState(probe, window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The buttons' accent fill (Save, Copy, Apply): a clear blue, far from the light bars and the canvas's greys.
bool isAccent(uint32_t colour)
{
    const int red = int(colour >> 16 & 0xFF);
    const int blue = int(colour & 0xFF);
    return blue - red > 80;
}

class EditorSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The desktop's settings as GLib keeps them in a plain file under the session's config folder, so a test
        // can change them between two double clicks as a user would in the desktop's settings.
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        const QSize screen = screenSize();
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM, screen.width(), screen.height());
        desktopFolder = desktop->home() + "/Desktop";
        autoSaveFolder = desktop->home() + "/Pictures/Auto";
        std::filesystem::create_directories(desktopFolder);
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->writeSettings(QJsonObject{{"onboarding.editorCoachSeen", true}});
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    virtual QSize screenSize() const { return {X11Session::screenWidth, X11Session::screenHeight}; }

    // The one file in the folder whose name fits, once it is whole enough to read as an image.
    std::filesystem::path waitForFile(const std::string &folder, const std::function<bool(const std::string &)> &fits)
    {
        std::filesystem::path found;
        const bool there = probe().waitUntil(
            [&] {
                for (const auto &file : filesIn(folder)) {
                    if (fits(file.filename().string()) && QImage(QString::fromStdString(file.string())).width() > 0) {
                        found = file;
                        return true;
                    }
                }
                return false;
            },
            ProgramSession::deadline);
        if (!there)
            throw std::runtime_error("no fitting file came into " + folder + "; it holds" + names(filesIn(folder)));
        return found;
    }

    // A white window of another program; the shortcut freezes the screen and a drag over part of the window
    // captures that much of it. Returns the editor, active.
    xcb_window_t captureWhite(int width, int height) { return desktop->captureTheWhiteWindow(width, height); }

    void drag(int fromX, int fromY, int toX, int toY) { desktop->handDrag(fromX, fromY, toX, toY); }

    // The save panel, once it is up and takes the keys.
    xcb_window_t waitForSavePanel()
    {
        const xcb_window_t panel = desktop->waitForWindow(savePanelTitle);
        desktop->activate(panel);
        return panel;
    }

    void closePanelWith(xcb_window_t panel, unsigned key)
    {
        probe().pressKeys({key});
        if (!desktop->waitUntilHidden(panel))
            throw std::runtime_error("the save panel stayed up");
    }

    ScreenRect capturedImageOnScreen(xcb_window_t editor) { return desktop->whiteCaptureOnScreen(editor); }

    // The top bar's empty strip: the run of the bar's own colour left of Save, found from the Copy button at the
    // window's trailing edge. Its middle on the screen, once two looks agree: a window just resized, or whose
    // toolbar just changed, may not have painted its new layout yet.
    std::pair<int, int> titlebarGap(xcb_window_t editor)
    {
        std::optional<std::pair<int, int>> gap;
        const bool settled = probe().waitUntil(
            [&] {
                const auto last = gap;
                gap = shownTitlebarGap(editor);
                return gap && gap == last;
            },
            ProgramSession::deadline);
        if (!settled)
            throw std::runtime_error("the top bar shows no empty strip of some width left of Save and Copy");
        return *gap;
    }

    std::optional<std::pair<int, int>> shownTitlebarGap(xcb_window_t editor)
    {
        const ScreenRect window = probe().geometry(editor);
        const int column = window.right() - 20;
        int row = window.y;
        while (row < window.y + 120 && !isAccent(probe().pixel(column, row)))
            ++row;
        int rowEnd = row;
        while (rowEnd < window.y + 120 && isAccent(probe().pixel(column, rowEnd)))
            ++rowEnd;
        if (rowEnd - row < 10)
            return std::nullopt;
        // Right to left along a row above the buttons' labels: Copy, the space between the buttons, Save, then
        // the strip, past Save's softened edge.
        const int scan = row + 2;
        int x = column;
        for (const bool accent : {true, false, true}) {
            while (x > window.x && isAccent(probe().pixel(x, scan)) == accent)
                --x;
        }
        x -= 3;
        const uint32_t bar = probe().pixel(x, scan);
        int stripStart = x;
        while (stripStart > window.x && probe().pixel(stripStart - 1, scan) == bar)
            --stripStart;
        if (x - stripStart < 100)
            return std::nullopt;
        return std::pair{(stripStart + x) / 2, (row + rowEnd) / 2};
    }

    // Whether the status toast is up: its dark text in the canvas's bottom trailing corner, above the status
    // rail, where the canvas and the capture show no dark pixel. Its words are painted, so they are not read.
    bool toastShown(xcb_window_t editor)
    {
        constexpr int rail = 24, margin = 12, pillHeight = 24, pillWidth = 240;
        const ScreenRect window = probe().geometry(editor);
        int dark = 0;
        for (int y = window.bottom() - rail - margin - pillHeight; y < window.bottom() - rail - margin; y += 2) {
            for (int x = window.right() - margin - pillWidth; x < window.right() - margin; x += 2) {
                const uint32_t colour = probe().pixel(x, y);
                dark += (colour >> 16 & 0xFF) < 110 && (colour >> 8 & 0xFF) < 110 && (colour & 0xFF) < 140 ? 1 : 0;
            }
        }
        return dark >= 10;
    }

    bool waitForToast(xcb_window_t editor, bool shown)
    {
        return probe().waitUntil([&] { return toastShown(editor) == shown; }, ProgramSession::deadline);
    }

    // The desktop's title-bar double-click action, as its settings store it ("toggle-maximize", "minimize", ...).
    void setDoubleClickAction(const std::string &action)
    {
        const std::filesystem::path file = desktop->home() + "/.config/glib-2.0/settings/keyfile";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::trunc) << "[org/gnome/desktop/wm/preferences]\n"
                                             << "action-double-click-titlebar='" << action << "'\n";
    }

    void doubleClick(int x, int y)
    {
        probe().click(x, y);
        probe().click(x, y);
    }

    // Whether the window shows its own drawing rather than what lay on the screen before it opened (`before`, the
    // whole screen's pixels then): a window mapped but never drawn keeps the pixels beneath it, or the bare
    // desktop's black. At most a few tenths of a dialog of light panes with dark text can match either.
    bool showsItsOwnDrawing(xcb_window_t window, const std::vector<uint32_t> &before, std::string &seen)
    {
        const ScreenRect rect = probe().geometry(window);
        const std::vector<uint32_t> pixels = desktop->screenPixels(rect);
        if (pixels.empty())
            return false;
        size_t black = 0, unchanged = 0;
        const int screenWidth = screenSize().width();
        for (int row = 0; row < rect.height; ++row) {
            for (int column = 0; column < rect.width; ++column) {
                const uint32_t pixel = pixels[size_t(row) * size_t(rect.width) + size_t(column)];
                black += pixel == 0x000000 ? 1 : 0;
                const size_t under = size_t(rect.y + row) * size_t(screenWidth) + size_t(rect.x + column);
                unchanged += under < before.size() && before[under] == pixel ? 1 : 0;
            }
        }
        seen = std::to_string(black * 100 / pixels.size()) + "% black, " +
               std::to_string(unchanged * 100 / pixels.size()) + "% as before it opened";
        return black * 4 < pixels.size() && unchanged * 2 < pixels.size();
    }

    // Whether the screen where a window was no longer shows `look`, the window's last pixels there: what lay
    // beneath has drawn itself again. Until it has, a picture of the screen still holds the window that went.
    bool nothingLeftOf(const ScreenRect &rect, const std::vector<uint32_t> &look)
    {
        const std::vector<uint32_t> pixels = desktop->screenPixels(rect);
        if (pixels.size() != look.size())
            return false;
        size_t same = 0;
        for (size_t index = 0; index < pixels.size(); ++index)
            same += pixels[index] == look[index] ? 1 : 0;
        return same * 2 < pixels.size();
    }

    // The texts of the text boxes in the one record's auto-saved scene; nothing while no scene is readable.
    std::optional<std::vector<std::string>> recordedTexts()
    {
        const std::vector<std::filesystem::path> records = filesIn(desktop->recentsFolder());
        for (const auto &record : records) {
            std::ifstream file(record / "scene.json");
            if (!file)
                continue;
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const QJsonDocument scene = QJsonDocument::fromJson(QByteArray::fromStdString(text));
            if (!scene.isObject())
                continue;
            std::vector<std::string> texts;
            for (const QJsonValue &shape : scene.object().value("shapes").toArray()) {
                if (shape.toObject().value("kind").toString() == QStringLiteral("text"))
                    texts.push_back(shape.toObject().value("text").toString().toStdString());
            }
            return texts;
        }
        return std::nullopt;
    }

    // Waits until a box in the band is open for typing: the band first changes from what it showed before,
    // then changes again by itself as the caret blinks (a box only selected stands still).
    bool waitForCaret(const ScreenRect &band, const std::vector<bool> &before)
    {
        std::vector<bool> shown;
        if (!probe().waitUntil([&] { return (shown = inkIn(band)) != before; }, ProgramSession::deadline))
            return false;
        return probe().waitUntil([&] { return inkIn(band) != shown; }, ProgramSession::deadline);
    }

    bool waitForTexts(const std::vector<std::string> &texts)
    {
        return probe().waitUntil([&] { return recordedTexts() == texts; }, ProgramSession::deadline);
    }

    // Where the screen in the rectangle differs from white, row by row.
    std::vector<bool> inkIn(const ScreenRect &area)
    {
        const std::vector<uint32_t> pixels = desktop->screenPixels(area);
        std::vector<bool> ink(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            ink[i] = (pixels[i] & 0xFFFFFF) != 0xFFFFFFu;
        return ink;
    }

    std::unique_ptr<ProgramSession> desktop;
    std::string desktopFolder;
    std::string autoSaveFolder;
};

}

TEST_F(EditorSavingTest, withAutoSaveOffTheSavePanelWritesOnReturnAndNothingOnEscape)
{
    const xcb_window_t editor = captureWhite(600, 400);

    // Ctrl+S without auto-save asks where: Return takes the proposed name, stamped with the time the panel
    // opened, in the Desktop folder.
    const QDateTime asked = QDateTime::currentDateTime().addSecs(-1);
    probe().pressKeys({XK_Control_L, XK_s});
    xcb_window_t panel = waitForSavePanel();
    const QDateTime opened = QDateTime::currentDateTime().addSecs(1);
    closePanelWith(panel, XK_Return);
    const std::filesystem::path first = waitForFile(desktopFolder, [](const std::string &name) {
        return name.rfind("Screenshot-", 0) == 0 && endsWith(name, ".png");
    });
    const QDateTime stamp = QDateTime::fromString(QString::fromStdString(first.stem().string()),
                                                  QStringLiteral("'Screenshot-'yyyy-MM-dd-HHmmss"));
    EXPECT_TRUE(stamp >= asked && stamp <= opened) << first.filename() << " is not stamped with the time of the save";
    EXPECT_TRUE(waitForToast(editor, true)) << "the save showed no status";
    EXPECT_EQ(formatOf(first), "png");
    const QImage written(QString::fromStdString(first.string()));
    EXPECT_EQ(written.size(), QSize(600, 400));
    EXPECT_EQ(written.pixel(300, 200) & 0xFFFFFF, 0xFFFFFFu) << "the file is the white window";

    // Again, closed with Escape: once the toast of the save has gone, the cancel brings one up.
    ASSERT_TRUE(waitForToast(editor, false)) << "the save's toast did not go";
    desktop->activate(editor);
    probe().pressKeys({XK_Control_L, XK_s});
    panel = waitForSavePanel();
    closePanelWith(panel, XK_Escape);
    EXPECT_TRUE(waitForToast(editor, true)) << "closing the panel with Escape showed no status";

    // Save As with a name typed over the proposal: its extension picks the format. Its file coming in after the
    // Escape also shows that the Escape wrote nothing.
    desktop->activate(editor);
    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_s});
    panel = waitForSavePanel();
    probe().pressKeys({XK_Control_L, XK_a});
    probe().typeText("second");
    probe().pressKeys({XK_period});
    probe().typeText("jpg");
    closePanelWith(panel, XK_Return);
    const std::filesystem::path second =
        waitForFile(desktopFolder, [](const std::string &name) { return name == "second.jpg"; });
    EXPECT_EQ(formatOf(second), "jpeg");
    EXPECT_EQ(QImage(QString::fromStdString(second.string())).size(), QSize(600, 400));
    EXPECT_EQ(filesIn(desktopFolder), sorted({first, second}))
        << "the Desktop holds" << names(filesIn(desktopFolder));
    EXPECT_TRUE(filesIn(desktop->home() + "/Pictures").empty()) << "nothing is auto-saved while auto-save is off";
}

TEST_F(EditorSavingTest, ctrlSOfASavedCaptureWritesNothingAndAnAppliedCropIsWhatItSavesNext)
{
    desktop->writeSettings(ProgramSession::autoSaveInto(autoSaveFolder));
    const xcb_window_t editor = captureWhite(600, 400);
    const std::filesystem::path original = waitForFile(autoSaveFolder, [](const std::string &name) {
        return name.rfind("Screenshot-", 0) == 0 && endsWith(name, ".png");
    });
    EXPECT_EQ(QImage(QString::fromStdString(original.string())).size(), QSize(600, 400));

    // The capture is saved already: once the toast that said so has gone, Ctrl+S brings one up again and writes
    // nothing (the crop's file below comes after it, alone).
    ASSERT_TRUE(waitForToast(editor, false)) << "the auto-save's toast did not go";
    probe().pressKeys({XK_Control_L, XK_s});
    EXPECT_TRUE(waitForToast(editor, true)) << "Ctrl+S of a saved capture showed no status";

    // At actual size a screen pixel is an image pixel, so the crop dragged is the crop in pixels.
    probe().pressKeys({XK_Shift_L, XK_0});
    ScreenRect image;
    ASSERT_TRUE(probe().waitUntil(
        [&] { return (image = capturedImageOnScreen(editor)).width == 600 && image.height == 400; },
        ProgramSession::deadline))
        << "the capture is not shown at actual size: " << image.width << " × " << image.height;
    const ScreenRect crop{image.x + 190, image.y + 64, 240, 150};
    probe().pressKeys({XK_k});
    drag(crop.x, crop.y, crop.right(), crop.bottom());

    // The bar comes up centred below the crop, Apply at its trailing end: a point of its fill is clicked.
    const int applyY = crop.bottom() + 12 + 16;
    int applyX = 0;
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            for (applyX = crop.x + crop.width / 2 + 80; applyX < crop.x + crop.width / 2 + 140; ++applyX) {
                if (isAccent(probe().pixel(applyX, applyY)))
                    return true;
            }
            return false;
        },
        ProgramSession::deadline))
        << "no Apply button below the crop";
    probe().click(applyX, applyY);
    ASSERT_TRUE(probe().waitUntil([&] { return capturedImageOnScreen(editor).width == crop.width; },
                                  ProgramSession::deadline))
        << "the crop was not applied";

    probe().pressKeys({XK_Control_L, XK_s});
    const std::filesystem::path edited = waitForFile(
        autoSaveFolder, [&](const std::string &name) { return name == original.stem().string() + "-edited.png"; });
    const QImage cropped(QString::fromStdString(edited.string()));
    EXPECT_EQ(cropped.size(), QSize(crop.width, crop.height));
    EXPECT_EQ(cropped.pixel(crop.width / 2, crop.height / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(filesIn(autoSaveFolder), sorted({original, edited}))
        << "the auto-save folder holds" << names(filesIn(autoSaveFolder));
}

TEST_F(EditorSavingTest, everyFailedAutoSaveShowsTheToastEvenWhenItSaysTheSame)
{
    desktop->writeSettings(ProgramSession::autoSaveInto(autoSaveFolder));
    const xcb_window_t editor = captureWhite(600, 400);
    waitForFile(autoSaveFolder, [](const std::string &name) { return endsWith(name, ".png"); });
    ASSERT_TRUE(waitForToast(editor, false)) << "the auto-save's toast did not go";

    // The folder goes and a plain file takes its name: every write into it fails from now on.
    std::filesystem::remove_all(autoSaveFolder);
    std::ofstream(autoSaveFolder) << "not a folder";

    // An arrow: its auto-save fails and says so.
    const ScreenRect window = probe().geometry(editor);
    const int middleX = window.x + window.width / 2;
    const int middleY = window.y + window.height / 2;
    probe().pressKeys({XK_a});
    drag(middleX - 120, middleY - 20, middleX + 120, middleY + 20);
    ASSERT_TRUE(waitForToast(editor, true)) << "the failed auto-save of the arrow showed nothing";
    ASSERT_TRUE(waitForToast(editor, false)) << "the failure's toast did not go";

    // Ctrl+S fails the same way: the same words, shown again.
    probe().pressKeys({XK_Control_L, XK_s});
    EXPECT_TRUE(waitForToast(editor, true)) << "the second failed save showed nothing, as if it had worked";
    EXPECT_TRUE(std::filesystem::is_regular_file(autoSaveFolder));
}

TEST_F(EditorSavingTest, anUnusableAutoSaveFolderSaysWhyBeforeTheSavePanel)
{
    // Auto-save set to a folder that is a plain file by the time the program starts.
    desktop->writeSettings(ProgramSession::autoSaveInto(autoSaveFolder));
    std::filesystem::remove_all(autoSaveFolder);
    std::ofstream(autoSaveFolder) << "not a folder";
    const xcb_window_t editor = captureWhite(600, 400);
    ASSERT_TRUE(waitForToast(editor, false)) << "the capture's toast did not go";

    probe().pressKeys({XK_Control_L, XK_s});
    EXPECT_TRUE(waitForToast(editor, true)) << "Ctrl+S said nothing of why the save panel comes up";
    const xcb_window_t panel = waitForSavePanel();
    closePanelWith(panel, XK_Escape);
    EXPECT_TRUE(filesIn(desktopFolder).empty());
}

TEST_F(EditorSavingTest, theTopBarsEmptyStripMovesTheWindowAndDoesWhatTheDesktopSaysOnADoubleClick)
{
    const xcb_window_t editor = captureWhite(300, 200);
    // The arrow's controls leave the strip wide.
    probe().pressKeys({XK_a});
    ScreenRect before = probe().geometry(editor);
    auto [gapX, gapY] = titlebarGap(editor);

    // Held and moved past the drag distance, then held until the window manager has taken the move over: a nudge
    // of the pointer moves the window by as much. Then moved on and let go once the window has come along, as a
    // hand waits for the window. The window manager may lag behind the pointer, so each nudge is given time. The
    // nudges go one way, away from the screen's leading edge, where the window may sit: the editor may start the
    // move only once the pointer has stopped (a busy editor reads the press and the moves late, together), and a
    // nudge back from there would push the window against the edge, whose resistance holds it, and again.
    const int dx = 120, dy = 60;
    probe().buttonDown(gapX, gapY);
    const int startX = gapX + 30;
    for (int step = 1; step <= 6; ++step)
        probe().movePointer(gapX + (startX - gapX) * step / 6, gapY);
    int pointerX = startX;
    const bool taken = probe().waitUntil(
        [&] {
            const int from = probe().geometry(editor).x;
            const int step = 5;
            pointerX += step;
            probe().movePointer(pointerX, gapY);
            return probe().waitUntil([&] { return probe().geometry(editor).x == from + step; }, 2s);
        },
        ProgramSession::deadline);
    const ScreenRect grabbed = probe().geometry(editor);
    const std::pair<int, int> distance{grabbed.x - pointerX, grabbed.y - gapY};
    for (int step = 1; step <= 10; ++step)
        probe().movePointer(pointerX + dx * step / 10, gapY + dy * step / 10);
    const ScreenRect target{pointerX + dx + distance.first, gapY + dy + distance.second, before.width,
                            before.height};
    const bool followed =
        probe().waitUntil([&] { return probe().geometry(editor) == target; }, ProgramSession::deadline);
    probe().buttonUp(pointerX + dx, gapY + dy);
    ASSERT_TRUE(taken) << "the window manager did not take over the strip's drag";
    ASSERT_TRUE(followed) << "the window did not follow the strip's drag";
    // Let go, the window stays where the drag left it, moved by about the drag.
    const ScreenRect moved = probe().geometry(editor);
    EXPECT_EQ(moved, target);
    EXPECT_GE(moved.x - before.x, dx - 40) << "the window did not come along with the drag";
    EXPECT_EQ(moved.y - before.y, dy);

    // The desktop's default: a double click maximizes, another restores.
    std::tie(gapX, gapY) = titlebarGap(editor);
    doubleClick(gapX, gapY);
    ASSERT_TRUE(probe().waitUntil([&] { return isMaximized(probe(), editor); }, ProgramSession::deadline))
        << "a double click did not maximize the window";
    std::tie(gapX, gapY) = titlebarGap(editor);
    doubleClick(gapX, gapY);
    ASSERT_TRUE(probe().waitUntil(
        [&] { return !isMaximized(probe(), editor) && probe().geometry(editor).width == moved.width; },
        ProgramSession::deadline))
        << "a second double click did not restore the window";

    // Set to nothing, a double click leaves the window be; set to minimize, the next one minimizes it. The
    // setting is read at each double click, and the window is never maximized on the way.
    setDoubleClickAction("none");
    std::tie(gapX, gapY) = titlebarGap(editor);
    probe().watchStructure(editor);
    doubleClick(gapX, gapY);
    setDoubleClickAction("minimize");
    doubleClick(gapX, gapY);
    ASSERT_TRUE(probe().waitUntil(
        [&] { return !probe().isViewable(editor) || hasState(probe(), editor, "_NET_WM_STATE_HIDDEN"); },
        ProgramSession::deadline))
        << "a double click set to minimize did not minimize the window";
    EXPECT_FALSE(isMaximized(probe(), editor));
    for (const auto &event : probe().structureEvents(editor)) {
        if (event.kind == X11Probe::StructureEvent::Kind::Configure) {
            EXPECT_EQ(event.width, moved.width) << "the window changed size on a double click set to nothing";
        }
    }
}

namespace {

// The editor's keyboard: the tool letters reach the canvas while the first-run coach is up and after a click on a
// control of the window, and the Linux keys for closing and zooming in.
class EditorKeysTest : public EditorSavingTest {
protected:
    // Every record's scene, one after another.
    std::string scenes() const
    {
        std::string all;
        for (const auto &record : filesIn(desktop->recentsFolder())) {
            std::ifstream file(record / "scene.json");
            all.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return all;
    }

    // The ellipse key and a drag in the canvas's right half, clear of the coach's card at its top left; true once
    // the record's scene holds an ellipse.
    bool drawEllipseByKey(xcb_window_t editor)
    {
        const ScreenRect window = probe().geometry(editor);
        const int x = window.x + window.width * 6 / 10;
        const int y = window.y + window.height * 55 / 100;
        probe().pressKeys({XK_o});
        drag(x, y, x + 150, y + 60);
        return probe().waitUntil([&] { return scenes().find("\"ellipse\"") != std::string::npos; },
                                 ProgramSession::deadline);
    }

    // Whether the canvas above the coach's card shows nothing of the card: down the card's leading margin, the
    // first pixel of the card's colour begins the card itself, not a strip its slide left behind.
    bool nothingLeftAboveTheCoach(xcb_window_t editor)
    {
        const ScreenRect window = probe().geometry(editor);
        const int column = window.x + 40;
        const uint32_t card = probe().pixel(column, window.y + 200);
        const std::vector<uint32_t> pixels = desktop->screenPixels(ScreenRect{column, window.y + 60, 1, 140});
        const auto first = std::find(pixels.begin(), pixels.end(), card);
        return first != pixels.end() && std::all_of(first, first + std::min<long>(60, pixels.end() - first),
                                                     [&](uint32_t colour) { return colour == card; });
    }

    // The width of the white capture where the editor shows it, once two looks agree.
    int shownCaptureWidth(xcb_window_t editor) { return desktop->settledWhiteCapture(editor).width; }
};

}

TEST_F(EditorKeysTest, whileTheCoachIsUpTheToolKeysReachTheCanvasAndReturnDismissesIt)
{
    desktop->writeSettings(QJsonObject{{"onboarding.editorCoachSeen", false}});
    const xcb_window_t editor = captureWhite(600, 400);
    ASSERT_TRUE(probe().waitUntil([&] { return desktop->coachShown(editor); }, ProgramSession::deadline))
        << "the coach did not come";
    EXPECT_TRUE(drawEllipseByKey(editor)) << "the ellipse key did not reach the canvas\n" << scenes();
    EXPECT_TRUE(probe().waitUntil([&] { return nothingLeftAboveTheCoach(editor); }, ProgramSession::deadline))
        << "the coach's slide left a strip of the card above it";
    EXPECT_TRUE(desktop->coachShown(editor));
    EXPECT_FALSE(desktop->readSettings().value("onboarding.editorCoachSeen").toBool());
    probe().pressKeys({XK_Return});
    EXPECT_TRUE(probe().waitUntil([&] { return desktop->readSettings().value("onboarding.editorCoachSeen").toBool(); },
                                  ProgramSession::deadline))
        << "Return did not dismiss the coach";
    EXPECT_TRUE(probe().waitUntil([&] { return !desktop->coachShown(editor); }, ProgramSession::deadline))
        << "the coach stayed on screen";
}

TEST_F(EditorKeysTest, afterAClickOnFitTheToolKeysStillReachTheCanvas)
{
    const xcb_window_t editor = captureWhite(600, 400);
    // "Fit" is the status rail's first control, at the window's bottom leading corner. The capture is fitted
    // already, so the click says so in the toast. The keys and the drag come once it has: the window manager
    // takes every press on a window first and hands it on, and a drag pressed a millisecond after the click,
    // as no hand can, may reach the program late or not at all while the click is still being handed on.
    ASSERT_TRUE(waitForToast(editor, false)) << "the capture's toast did not go";
    const ScreenRect window = probe().geometry(editor);
    probe().click(window.x + 24, window.bottom() - 12);
    ASSERT_TRUE(waitForToast(editor, true)) << "the click on Fit said nothing";
    EXPECT_TRUE(drawEllipseByKey(editor)) << "the ellipse key did not reach the canvas after Fit\n" << scenes();
}

TEST_F(EditorKeysTest, ctrlPlusAndCtrlMinusZoomByEachOfTheirKeysAndCtrlWClosesTheEditor)
{
    const xcb_window_t editor = captureWhite(200, 150);
    int width = shownCaptureWidth(editor);
    ASSERT_NEAR(width, 200, 4) << "a small capture shows at its own size";
    struct ZoomKey {
        std::vector<unsigned> keys;
        bool in;
    };
    const std::vector<ZoomKey> zoomKeys = {
        {{XK_Control_L, XK_Shift_L, XK_equal}, true},  // Ctrl++ on a US keyboard
        {{XK_Control_L, XK_KP_Add}, true},             // the keypad's +
        {{XK_Control_L, XK_equal}, true},              // the same key without Shift
        {{XK_Control_L, XK_minus}, false},             // Ctrl+-
        {{XK_Control_L, XK_KP_Subtract}, false},       // the keypad's -
    };
    for (const ZoomKey &zoom : zoomKeys) {
        const int before = width;
        probe().pressKeys(zoom.keys);
        ASSERT_TRUE(probe().waitUntil(
            [&] {
                const int now = capturedImageOnScreen(editor).width;
                return zoom.in ? now > before * 5 / 4 : now < before * 4 / 5;
            },
            ProgramSession::deadline))
            << "no zoom " << (zoom.in ? "in" : "out") << " after the key " << zoom.keys.back() << "; the capture is "
            << before << " px wide";
        width = shownCaptureWidth(editor);
    }

    probe().pressKeys({XK_Control_L, XK_w});
    EXPECT_TRUE(desktop->waitUntilHidden(editor)) << "Ctrl+W did not close the editor";
    EXPECT_TRUE(desktop->isRunning()) << "closing the editor ends nothing else";
}

// The save panel on screens of the sizes users have: drawn as soon as it is up, not left black.
class SavePanelOnScreenTest : public EditorSavingTest, public ::testing::WithParamInterface<QSize> {
protected:
    QSize screenSize() const override { return GetParam(); }
};

TEST_P(SavePanelOnScreenTest, theSavePanelIsPaintedNotBlack)
{
    // A capture of the bare desktop, as a new user's first one may be: black under the panel.
    desktop->start();
    desktop->waitForTrayIcon();
    probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    const xcb_window_t overlay = desktop->waitForOverlay();
    drag(200, 200, 800, 600);
    ASSERT_TRUE(desktop->waitUntilHidden(overlay));
    const xcb_window_t editor = desktop->waitForWindow(editorTitle);
    const ScreenRect screen{0, 0, GetParam().width(), GetParam().height()};
    // The first panel opens as a user's first Ctrl+S does, with nothing clicked since the editor came up, and is
    // read without a click into it: a click or a focus change makes a window that was never shown draw again.
    ASSERT_TRUE(probe().waitUntil([&] { return probe().activeWindow() == editor; }, ProgramSession::deadline))
        << "the editor did not come up active";
    struct Opening {
        const char *keyName;
        std::vector<unsigned> keys;
    };
    bool firstPanel = true;
    for (const Opening &opening : {Opening{"Ctrl+S", {XK_Control_L, XK_s}},
                                   Opening{"Ctrl+Shift+S", {XK_Control_L, XK_Shift_L, XK_s}}}) {
        if (!firstPanel)
            desktop->activate(editor);
        const std::vector<uint32_t> before = desktop->screenPixels(screen);
        probe().pressKeys(opening.keys);
        const xcb_window_t panel = firstPanel ? desktop->waitForWindow(savePanelTitle) : waitForSavePanel();
        firstPanel = false;
        std::string seen;
        const bool drawn =
            probe().waitUntil([&] { return showsItsOwnDrawing(panel, before, seen); }, ProgramSession::deadline);
        EXPECT_TRUE(drawn) << "the save panel of " << opening.keyName << " was never drawn: " << seen;
        // The next panel opens where this one was, and looks the same: the picture taken before it opens must
        // show the editor drawn again there, not this panel still on the screen after it went.
        const ScreenRect place = probe().geometry(panel);
        const std::vector<uint32_t> look = desktop->screenPixels(place);
        closePanelWith(panel, XK_Escape);
        if (drawn) {
            EXPECT_TRUE(probe().waitUntil([&] { return nothingLeftOf(place, look); }, ProgramSession::deadline))
                << "the editor did not draw itself again where the save panel of " << opening.keyName << " was";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SavePanelOnScreenTest, ::testing::Values(QSize(1920, 1080), QSize(3840, 2160)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

TEST_F(EditorSavingTest, aDoubleClickOnATextBoxEditsItWithTheArrowOrTheTextToolOnOrBetweenItsGlyphs)
{
    const xcb_window_t editor = captureWhite(600, 400);
    probe().pressKeys({XK_Shift_L, XK_0});
    ScreenRect image;
    // At actual size every pixel of the capture is on the screen as it is, whatever the canvas's width.
    ASSERT_TRUE(probe().waitUntil(
        [&] { return (image = capturedImageOnScreen(editor)).width == 600 && image.height == 400; },
        ProgramSession::deadline))
        << "the capture is not shown at actual size: " << image.width << " x " << image.height;

    // Two words far apart in one box, committed and deselected, the pointer away from it.
    const ScreenRect band{image.x + 20, image.y + 100, 560, 120};
    const std::string written = "ww        ww";
    probe().pressKeys({XK_t});
    const std::vector<bool> blank = inkIn(band);
    probe().click(image.x + 100, image.y + 150);
    ASSERT_TRUE(waitForCaret(band, blank)) << "the text tool's click opened no box";
    for (const char letter : written)
        probe().pressKeys({letter == ' ' ? unsigned(XK_space) : unsigned(XK_w)});
    probe().pressKeys({XK_Escape});
    probe().pressKeys({XK_Escape});
    ASSERT_TRUE(waitForTexts({written})) << "the typed box was not saved";
    probe().movePointer(image.x + 560, image.y + 380);

    // The glyphs as the screen shows them: the columns of the band with ink, once two looks agree.
    std::vector<bool> ink;
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const std::vector<bool> last = ink;
            ink = inkIn(band);
            return ink == last && std::count(ink.begin(), ink.end(), true) > 50;
        },
        ProgramSession::deadline))
        << "the text is not on the screen";
    std::vector<bool> inkedColumn(size_t(band.width), false);
    int top = band.height, bottom = -1;
    for (int y = 0; y < band.height; ++y) {
        for (int x = 0; x < band.width; ++x) {
            if (ink[size_t(y * band.width + x)]) {
                inkedColumn[size_t(x)] = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const auto first = std::find(inkedColumn.begin(), inkedColumn.end(), true) - inkedColumn.begin();
    const auto last = inkedColumn.rend() - std::find(inkedColumn.rbegin(), inkedColumn.rend(), true) - 1;
    // The widest run without ink inside the text is the gap between the words.
    long gapStart = 0, gapLength = 0;
    for (long x = first, run = 0; x <= last; ++x) {
        run = inkedColumn[size_t(x)] ? 0 : run + 1;
        if (run > gapLength) {
            gapLength = run;
            gapStart = x - run + 1;
        }
    }
    ASSERT_GT(gapLength, 30) << "no gap between the words on the screen";
    const int lineY = band.y + (top + bottom) / 2;
    const int onGlyph = band.x + int(first) + 3;
    const int betweenGlyphs = band.x + int(gapStart + gapLength / 2);

    struct Row {
        const char *why;
        unsigned toolKey;
        int x;
    };
    const Row rows[] = {
        {"the arrow tool on a glyph", XK_a, onGlyph},
        {"the arrow tool between the glyphs", XK_a, betweenGlyphs},
        {"the text tool on a glyph", XK_t, onGlyph},
        {"the text tool between the glyphs", XK_t, betweenGlyphs},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        probe().pressKeys({row.toolKey});
        doubleClick(row.x, lineY);
        ASSERT_TRUE(waitForCaret(band, ink)) << "the double-click opened no box for typing";
        // Typed letters go into the box (before, "o" chose the ellipse), and no second box is left.
        probe().pressKeys({XK_o});
        probe().pressKeys({XK_Escape});
        probe().pressKeys({XK_Escape});
        std::optional<std::vector<std::string>> texts;
        EXPECT_TRUE(probe().waitUntil(
            [&] {
                texts = recordedTexts();
                return texts && texts->size() == 1 && texts->front().size() == written.size() + 1 &&
                       std::count(texts->front().begin(), texts->front().end(), 'o') == 1;
            },
            ProgramSession::deadline))
            << "the box holds " << (texts ? std::to_string(texts->size()) : "no") << " texts: "
            << (texts && !texts->empty() ? texts->front() : std::string());
        // The screen shows the new letter: more ink in the band than the two words had.
        probe().movePointer(image.x + 560, image.y + 380);
        const auto inked = [](const std::vector<bool> &area) { return std::count(area.begin(), area.end(), true); };
        EXPECT_TRUE(probe().waitUntil([&] { return inked(inkIn(band)) > inked(ink); }, ProgramSession::deadline))
            << "the typed letter is not on the screen";
        // Undone, the box is as written and the glyphs stand where they were found.
        probe().pressKeys({XK_Control_L, XK_z});
        ASSERT_TRUE(waitForTexts({written})) << "undo did not take the letter back";
        probe().pressKeys({XK_Escape});
        ASSERT_TRUE(probe().waitUntil([&] { return inkIn(band) == ink; }, ProgramSession::deadline))
            << "the text is not back where it was";
    }
}
