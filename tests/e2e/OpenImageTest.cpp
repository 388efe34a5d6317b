// "Open Image…" in the real program, by keys as a user would: the tray row opens the file panel, a typed path
// and Return open the picture in the editor, and its record names the file in "source_path"; a file that is no
// image says "couldn't read <name>" under the tray icon, and nothing opens or is recorded. A file named on the
// command line of a second start opens in the running copy, also after rounds of a copy to the clipboard, a Quit
// and a new start (what the program leaves in the runtime folder must not keep a new start from listening). A
// picture of one-pixel squares handed over that way shows at 100 % with each of its pixels on the screen as it is.
#include "ProgramSession.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/keysym.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

using std::chrono_literals::operator""s;

namespace {

const std::string editorTitle = "Vantle Screenshot";
const std::string panelTitle = "Open Image";
constexpr uint32_t fixtureColour = 0x2a7fd4;
const QSize fixtureSize(480, 320);

std::vector<std::filesystem::path> records(const std::string &folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory())
            found.push_back(entry.path());
    }
    return found;
}

QJsonObject readJson(const std::filesystem::path &file)
{
    QFile text(QString::fromStdString(file.string()));
    if (!text.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(text.readAll()).object();
}

// The value under the key anywhere in the object, objects inside it included.
QJsonValue findKey(const QJsonObject &object, const QString &key)
{
    if (object.contains(key))
        return object.value(key);
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it->isObject()) {
            const QJsonValue inner = findKey(it->toObject(), key);
            if (!inner.isUndefined())
                return inner;
        }
    }
    return QJsonValue(QJsonValue::Undefined);
}

class OpenImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM);
        desktop->writeSettings(ProgramSession::setUpUser());
        // The first-run coach's card would lie over the middle of the canvas, where a round draws its arrow.
        desktop->writeSettings(QJsonObject{{"onboarding.editorCoachSeen", true}});
        pictures = desktop->home() + "/pictures";
        std::filesystem::create_directories(pictures);
        desktop->start();
        desktop->waitForTrayIcon();
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    std::optional<xcb_window_t> shownWindow(const std::string &name)
    {
        for (const xcb_window_t window : probe().findWindows(name)) {
            if (probe().isViewable(window))
                return window;
        }
        return std::nullopt;
    }

    // Tray → "Open Image…", the fourth row, by keys; the path typed into the panel and Return until it closes.
    void openFromTheTray(const std::string &path)
    {
        desktop->openTrayMenu();
        for (int step = 0; step < 4; ++step)
            probe().pressKeys({XK_Down});
        probe().pressKeys({XK_Return});
        const xcb_window_t panel = desktop->waitForWindow(panelTitle);
        // The keys reach the name field, which has the panel's focus, once the panel has the server's input focus.
        if (!probe().waitUntil([&] { return probe().activeWindow() == panel && probe().inputFocus() == panel; }, 5s))
            desktop->activate(panel);
        probe().pressKeys({XK_Control_L, XK_a});
        probe().typeText(path);
        // The completion list that typing opens may take a Return and close: Return again, never the path again,
        // which would open the list once more (on a slow machine every time, before the Return).
        const bool closed = probe().waitUntil(
            [&] {
                probe().pressKeys({XK_Return});
                return probe().waitUntil([&] { return !probe().isViewable(panel); }, 3s);
            },
            ProgramSession::deadline);
        if (!closed)
            throw std::runtime_error("the panel stayed open after Return");
    }

    // How many of the editor's pixels have the fixture's colour, as the screen shows it now.
    int fixturePixelsIn(xcb_window_t editor)
    {
        const auto pixels = desktop->screenPixels(probe().geometry(editor));
        return int(std::count(pixels.begin(), pixels.end(), fixtureColour));
    }

    // A one-colour picture of the fixture's size in the pictures folder; its path.
    std::string writePicture(const std::string &name, uint32_t colour)
    {
        const std::string path = pictures + "/" + name;
        QImage picture(fixtureSize, QImage::Format_RGB32);
        picture.fill(QColor::fromRgb(colour));
        if (!picture.save(QString::fromStdString(path)))
            throw std::runtime_error("cannot write " + path);
        return path;
    }

    // A second start with the file on its command line: it hands the file over and ends by itself at once.
    void openFromTheCommandLine(const std::string &path)
    {
        const auto another = desktop->startAnother({path});
        ASSERT_TRUE(probe().waitUntil([&] { return !another->isRunning(); }, ProgramSession::deadline))
            << "the second start did not end (an \"already running\" alert?)";
        EXPECT_EQ(another->exitCode(), std::optional<int>(0));
    }

    std::unique_ptr<ProgramSession> desktop;
    std::string pictures;
};

}

TEST_F(OpenImageTest, aTypedPathOpensThePictureInTheEditorAndItsRecordNamesTheFile)
{
    const std::string path = pictures + "/blue-card.png";
    QImage fixture(fixtureSize, QImage::Format_RGB32);
    fixture.fill(QColor::fromRgb(fixtureColour));
    ASSERT_TRUE(fixture.save(QString::fromStdString(path)));

    openFromTheTray(path);
    const xcb_window_t editor = desktop->waitForWindow(editorTitle);
    // Shown at any scale, the picture's one colour covers a good part of the window.
    EXPECT_TRUE(probe().waitUntil([&] { return fixturePixelsIn(editor) > 20000; }, ProgramSession::deadline))
        << "the editor does not show the picture";

    std::filesystem::path record;
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const auto found = records(desktop->recentsFolder());
            if (found.size() != 1 || !std::filesystem::exists(found.front() / "meta.json"))
                return false;
            record = found.front();
            return true;
        },
        ProgramSession::deadline))
        << "no record of the opened picture";
    EXPECT_EQ(findKey(readJson(record / "meta.json"), "source_path").toString().toStdString(), path);
    EXPECT_EQ(QImage(QString::fromStdString((record / "image.png").string())).size(), fixtureSize);
}

TEST_F(OpenImageTest, aFileThatIsNoImageSaysSoAndOpensNothing)
{
    const std::string path = pictures + "/corrupt.png";
    std::ofstream(path) << "\x89PNG\r\n\x1a\n but the rest is not a picture";

    openFromTheTray(path);
    EXPECT_TRUE(probe().waitUntil([&] { return shownWindow("couldn't read corrupt.png").has_value(); },
                                  ProgramSession::deadline))
        << "no notice under the tray icon";
    EXPECT_FALSE(desktop->viewableWindow(editorTitle).has_value()) << "an editor opened";
    EXPECT_TRUE(records(desktop->recentsFolder()).empty()) << "a record was added";
    EXPECT_TRUE(desktop->isRunning());
}

TEST_F(OpenImageTest, aFileFromTheCommandLineOpensAfterCopiesQuitsAndNewStarts)
{
    // Each round: a file handed over opens; an arrow across it, then a copy, which covers the arrow, so Quit asks
    // nothing, and the closing editor leaves the arrow's thumbnail through the runtime folder as the program ends;
    // a new start. What the rounds leave in the runtime folder must never keep a start from taking files.
    const uint32_t colours[] = {fixtureColour, 0xd4582a, 0x3aa655};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(
            openFromTheCommandLine(writePicture("round-" + std::to_string(round) + ".png", colours[round])));
        const xcb_window_t editor = desktop->waitForWindow(editorTitle);
        ASSERT_TRUE(probe().waitUntil(
            [&] {
                const auto pixels = desktop->screenPixels(probe().geometry(editor));
                return std::count(pixels.begin(), pixels.end(), colours[round]) > 20000;
            },
            ProgramSession::deadline))
            << "the file handed over is not shown";
        if (round == 2)
            break;
        desktop->activate(editor);
        const ScreenRect area = probe().geometry(editor);
        const int middleX = area.x + area.width / 2;
        const int middleY = area.y + area.height / 2;
        probe().pressKeys({XK_a});
        desktop->handDrag(middleX - 120, middleY, middleX + 120, middleY + 30);
        // The arrow is in its record (the auto-save a second after the edit) before it is copied, as a user's
        // copy comes some moments after the drawing; a copy covers the edits made before it. Sent at once, the
        // keys would overtake the drag: openbox holds a press on a window (its click-to-focus binding) until it
        // has handled it and then replays it, while keys go through at once, so the program would copy the
        // picture without the arrow, and Quit would rightly ask about the arrow.
        ASSERT_TRUE(probe().waitUntil(
            [&] {
                int arrows = 0;
                for (const auto &record : records(desktop->recentsFolder())) {
                    std::ifstream scene(record / "scene.json");
                    const std::string text((std::istreambuf_iterator<char>(scene)), std::istreambuf_iterator<char>());
                    arrows += text.find("\"arrow\"") != std::string::npos ? 1 : 0;
                }
                return arrows == round + 1;
            },
            ProgramSession::deadline))
            << "the arrow was not recorded";
        probe().pressKeys({XK_Control_L, XK_c});
        ASSERT_TRUE(
            probe().waitUntil([&] { return probe().hasSelectionOwner("CLIPBOARD"); }, ProgramSession::deadline))
            << "Ctrl+C put nothing on the clipboard";
        // The tray's Quit, its last row, by keys.
        desktop->openTrayMenu();
        probe().pressKeys({XK_Up});
        probe().pressKeys({XK_Return});
        ASSERT_EQ(desktop->waitForExit(), std::optional<int>(0))
            << "still up: " << (desktop->viewableWindow(editorTitle) ? "the editor " : "")
            << (desktop->viewableWindow("Vantle Screenshot") ? "a window titled Vantle Screenshot " : "")
            << desktop->openMenus().size() << " menus\n" << [&] {
                   std::string names;
                   for (const xcb_window_t window : probe().viewableWindows())
                       names += "[" + probe().windowName(window) + "] ";
                   return names;
               }() << "\n" << desktop->errorOutput();
        desktop->start();
        desktop->waitForTrayIcon();
    }
}

namespace {

// A file of one-pixel black and white squares opened from the command line: at 100 % the screen shows each of
// its pixels as it is. A fractional placement or a filtered fill turns such a picture grey.
class CheckerboardAtActualSizeTest : public OpenImageTest, public ::testing::WithParamInterface<QSize> {
protected:
    static uint32_t squareAt(int x, int y) { return (x + y) % 2 == 0 ? 0x000000 : 0xFFFFFF; }

    std::string writeCheckerboard(QSize size)
    {
        QImage board(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                board.setPixel(x, y, 0xFF000000 | squareAt(x, y));
        }
        const std::string path = pictures + "/board.png";
        if (!board.save(QString::fromStdString(path)))
            throw std::runtime_error("cannot write " + path);
        return path;
    }

    // Where the board's top-left (black) pixel is on the screen: the first pixel of the window, row by row, at
    // which the picture's first two rows and columns begin as they are. Nothing when no such place is shown.
    std::optional<std::pair<int, int>> boardCorner(const ScreenRect &window, const std::vector<uint32_t> &pixels)
    {
        const auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(window.width) + size_t(x)]; };
        for (int y = 0; y + 2 < window.height; ++y) {
            for (int x = 0; x + 2 < window.width; ++x) {
                bool matches = true;
                for (int dy = 0; dy < 2 && matches; ++dy) {
                    for (int dx = 0; dx < 2 && matches; ++dx)
                        matches = at(x + dx, y + dy) == squareAt(dx, dy);
                }
                if (matches)
                    return std::make_pair(x, y);
            }
        }
        return std::nullopt;
    }
};

}

TEST_P(CheckerboardAtActualSizeTest, everyPixelOfTheCaptureIsShownAsItIs)
{
    const QSize size = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFromTheCommandLine(writeCheckerboard(size)));
    const xcb_window_t editor = desktop->waitForWindow(editorTitle);
    // The pointer away from the window: nothing it hovers changes the picture.
    probe().movePointer(0, 0);
    std::string seen = "nothing looked at";
    const bool exact = probe().waitUntil(
        [&] {
            const ScreenRect window = probe().geometry(editor);
            const std::vector<uint32_t> pixels = desktop->screenPixels(window);
            if (pixels.size() != size_t(window.width) * size_t(window.height))
                return false;
            const auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(window.width) + size_t(x)]; };
            const auto corner = boardCorner(window, pixels);
            if (!corner) {
                char middle[16];
                std::snprintf(middle, sizeof middle, "%06x", at(window.width / 2, window.height / 2));
                seen = "no two-by-two corner of the board is shown as it is; the window's middle is #" +
                       std::string(middle);
                return false;
            }
            const auto [left, top] = *corner;
            if (left + size.width() > window.width || top + size.height() > window.height) {
                seen = "the board's corner is too near the window's edge";
                return false;
            }
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x)
                    wrong += at(left + x, top + y) != squareAt(x, y) ? 1 : 0;
            }
            // The board ends where the picture does: the column right of it and the row below are not its pattern.
            int continued = 0;
            for (int y = 0; y < size.height(); ++y)
                continued += at(left + size.width(), top + y) == squareAt(size.width(), y) ? 1 : 0;
            for (int x = 0; x < size.width() && top + size.height() < window.height; ++x)
                continued += at(left + x, top + size.height()) == squareAt(x, size.height()) ? 1 : 0;
            seen = std::to_string(wrong) + " of the " + std::to_string(size.width() * size.height()) +
                   " pixels differ from the file's, " + std::to_string(continued) +
                   " pixels past its edges continue the pattern";
            return wrong == 0 && continued < (size.width() + size.height()) / 2;
        },
        ProgramSession::deadline);
    EXPECT_TRUE(exact) << seen;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CheckerboardAtActualSizeTest, ::testing::Values(QSize(301, 201), QSize(300, 200)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
