// "Open Image…" in the real program, by keys as a user would: the tray row opens the file panel, a typed path
// and Return open the picture in the editor, and its record names the file in "source_path"; a file that is no
// image says "couldn't read <name>" under the tray icon, and nothing opens or is recorded. A file named on the
// command line of a second start opens in the running copy, also after rounds of a copy to the clipboard, a Quit
// and a new start (what the program leaves in the runtime folder must not keep a new start from listening).
#include "ProgramSession.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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
        if (!probe().waitUntil([&] { return probe().activeWindow() == panel; }, 5s))
            desktop->activate(panel);
        // A Return the completion list took is followed by another once it has closed. On a busy desktop the
        // first keys can come before the name field has the focus, so each try selects what the field holds and
        // types the path again.
        const bool closed = probe().waitUntil(
            [&] {
                probe().pressKeys({XK_Control_L, XK_a});
                probe().typeText(path);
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
    // Each round: a file handed over opens; a copy, which goes through the runtime folder; Quit, which asks
    // nothing of an unedited capture; a new start. What the rounds leave in the runtime folder must never keep a
    // start from taking files.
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
