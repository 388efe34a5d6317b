// The editor and the desktop's clipboard in the real program, driven with keys and the mouse: Ctrl+C puts on the
// clipboard, for another program to read, exactly the annotated image Ctrl+S wrote, also when that program asks
// at once, while the copy is still being made; Ctrl+V makes another program's text a text box where the pointer
// is, seen on the screen and kept in the capture's record.
#include "ProgramSession.h"

#include <QImage>
#include <QJsonObject>
#include <X11/keysym.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

using std::chrono_literals::operator""s;

namespace {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class EditorClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM);
        autoSaveFolder = desktop->home() + "/Pictures/Auto";
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->writeSettings(QJsonObject{{"onboarding.editorCoachSeen", true}});
        desktop->writeSettings(ProgramSession::autoSaveInto(autoSaveFolder));
        editor = desktop->captureTheWhiteWindow();
        // The drags below must land inside the capture as it is shown, not where a window still being placed or
        // laid out showed it a moment before.
        // A window mapped before its capture is drawn shows a white run too short through its middle at first.
        ScreenRect shown;
        if (!probe().waitUntil(
                [&] {
                    shown = desktop->settledWhiteCapture(editor);
                    return shown.width >= 320 && shown.height >= 100;
                },
                ProgramSession::deadline))
            throw std::runtime_error("the editor shows the capture too small for the drags");
        middle = {shown.x + shown.width / 2, shown.y + shown.height / 2};
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    // Presses the keys once, the editor holding the keyboard, and waits for the condition.
    bool pressThenWait(const std::vector<unsigned> &keys, const std::function<bool()> &condition)
    {
        probe().pressKeys(keys);
        return probe().waitUntil(condition, ProgramSession::deadline);
    }

    // The clipboard's form of the type as another program reads it, in a file; false when none came.
    bool readClipboard(const std::string &type, const std::string &path)
    {
        std::filesystem::remove(path);
        const std::string command = "DISPLAY=" + desktop->session().display() +
                                    " timeout 20 xclip -selection clipboard -t " + type + " -o > " + path +
                                    " 2>/dev/null";
        return std::system(command.c_str()) == 0;
    }

    // The clipboard's image as another program reads it; a null image while it holds none.
    QImage clipboardImage()
    {
        const std::string path = desktop->home() + "/pasted.png";
        if (!readClipboard("image/png", path))
            return {};
        return QImage(QString::fromStdString(path));
    }

    // The file in the auto-save folder whose name ends so, once it reads as an image.
    std::filesystem::path savedFileEndingWith(const std::string &end)
    {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(autoSaveFolder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0 &&
                !QImage(QString::fromStdString(entry.path().string())).isNull())
                return entry.path();
        }
        return {};
    }

    // The top bar's trailing end, where Copy sits.
    ScreenRect copyButtonArea()
    {
        const ScreenRect window = probe().geometry(editor);
        return {window.right() - 220, window.y, 220, 80};
    }

    // Non-white pixels in the rectangle: what was drawn over the white capture there.
    int inkIn(const ScreenRect &area)
    {
        const std::vector<uint32_t> pixels = desktop->screenPixels(area);
        return int(std::count_if(pixels.begin(), pixels.end(), [](uint32_t pixel) { return pixel != 0xFFFFFF; }));
    }

    // A record of recent captures whose scene holds the text.
    bool recordHolds(const std::string &text)
    {
        std::error_code error;
        for (const auto &record : std::filesystem::directory_iterator(desktop->recentsFolder(), error)) {
            if (readText(record.path() / "scene.json").find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::unique_ptr<ProgramSession> desktop;
    std::string autoSaveFolder;
    xcb_window_t editor = 0;
    struct {
        int x = 0;
        int y = 0;
    } middle;
};

}

TEST_F(EditorClipboardTest, ctrlCPutsWhatCtrlSWroteOnTheClipboard)
{
    const ScreenRect around{middle.x - 160, middle.y - 50, 320, 100};
    probe().pressKeys({XK_a});
    desktop->handDrag(middle.x - 140, middle.y - 20, middle.x + 140, middle.y + 20);
    ASSERT_TRUE(probe().waitUntil([&] { return inkIn(around) > 200; }, ProgramSession::deadline))
        << "no arrow came on the screen";
    std::filesystem::path edited;
    ASSERT_TRUE(pressThenWait({XK_Control_L, XK_s},
                              [&] { return !(edited = savedFileEndingWith("-edited.png")).empty(); }))
        << "Ctrl+S wrote no edited copy";
    const QImage written = QImage(QString::fromStdString(edited.string())).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(written.size(), QSize(600, 400));

    EXPECT_TRUE(clipboardImage().isNull()) << "the clipboard held an image before Ctrl+C";
    QImage copied;
    ASSERT_TRUE(pressThenWait({XK_Control_L, XK_c}, [&] { return !(copied = clipboardImage()).isNull(); }))
        << "Ctrl+C put no image on the clipboard";
    EXPECT_TRUE(copied.convertToFormat(QImage::Format_ARGB32) == written)
        << "the clipboard's image is not the file Ctrl+S wrote";
}

TEST_F(EditorClipboardTest, ctrlVMakesAnotherProgramsTextABoxAtThePointer)
{
    const std::string text = "Pasted from another program";
    const std::string offered = desktop->home() + "/offered.txt";
    std::ofstream(offered, std::ios::binary) << text;
    const xcb_window_t before = probe().selectionOwner("CLIPBOARD");
    desktop->startOther({"xclip", "-selection", "clipboard", "-quiet", offered}, false);
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const xcb_window_t owner = probe().selectionOwner("CLIPBOARD");
            return owner != XCB_NONE && owner != before;
        },
        ProgramSession::deadline));

    // The pointer left of the capture's middle; the box grows right and down from it.
    const int x = middle.x - 200;
    const int y = middle.y - 40;
    const ScreenRect beside{x - 20, y - 20, 320, 80};
    // Under load the editor may still be drawing the capture when the clipboard changes hands.
    ASSERT_TRUE(probe().waitUntil([&] { return inkIn(beside) == 0; }, ProgramSession::deadline))
        << "the capture is not white there";
    probe().moveTo(x, y);
    EXPECT_TRUE(pressThenWait({XK_Control_L, XK_v}, [&] { return inkIn(beside) > 100; }))
        << "no text came on the screen at the pointer";
    EXPECT_TRUE(probe().waitUntil([&] { return recordHolds("\"" + text + "\""); }, ProgramSession::deadline))
        << "the capture's record holds no box with the text";
}

TEST_F(EditorClipboardTest, aPasteRightAfterCtrlCGivesTheNewPictureNotTheCopyBefore)
{
    // A first copy, of one arrow, is on the clipboard.
    probe().pressKeys({XK_a});
    desktop->handDrag(middle.x - 140, middle.y - 40, middle.x + 140, middle.y - 10);
    ASSERT_TRUE(probe().waitUntil([&] { return inkIn({middle.x - 160, middle.y - 60, 320, 60}) > 200; },
                                  ProgramSession::deadline))
        << "no arrow came on the screen";
    QImage before;
    ASSERT_TRUE(pressThenWait({XK_Control_L, XK_c}, [&] { return !(before = clipboardImage()).isNull(); }))
        << "Ctrl+C put no image on the clipboard";

    // A second arrow, and the picture with both written by Ctrl+S.
    desktop->handDrag(middle.x - 140, middle.y + 10, middle.x + 140, middle.y + 40);
    ASSERT_TRUE(probe().waitUntil([&] { return inkIn({middle.x - 160, middle.y, 320, 60}) > 200; },
                                  ProgramSession::deadline))
        << "the second arrow did not come on the screen";
    probe().pressKeys({XK_Control_L, XK_s});
    std::filesystem::path edited;
    ASSERT_TRUE(probe().waitUntil([&] { return !(edited = savedFileEndingWith("-edited.png")).empty(); },
                                  ProgramSession::deadline))
        << "Ctrl+S wrote no edited copy";
    const QImage written = QImage(QString::fromStdString(edited.string())).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(written.size(), QSize(600, 400));
    ASSERT_FALSE(before.convertToFormat(QImage::Format_ARGB32) == written) << "the first copy already had both";

    // Ctrl+C, and a paste's read as soon as the Copy button's pulse shows that the program took the key: the
    // read reaches the program while the copy is still being made. (Read at the key itself, it could be
    // answered before the program has even seen the key, as Qt answers another program's request as it reads
    // it but hands keys on a moment later.)
    std::vector<uint32_t> topBar;
    ASSERT_TRUE(probe().waitUntil(
        [&] {
            const std::vector<uint32_t> last = topBar;
            topBar = desktop->screenPixels(copyButtonArea());
            return topBar == last;
        },
        ProgramSession::deadline, std::chrono::milliseconds(100)))
        << "the top bar does not settle";
    probe().pressKeys({XK_Control_L, XK_c});
    ASSERT_TRUE(probe().waitUntil([&] { return desktop->screenPixels(copyButtonArea()) != topBar; },
                                  ProgramSession::deadline, std::chrono::milliseconds(5)))
        << "the Copy button did not pulse at Ctrl+C";
    const QImage pasted = clipboardImage();
    ASSERT_FALSE(pasted.isNull()) << "the clipboard gave no image right after Ctrl+C";
    EXPECT_FALSE(pasted.convertToFormat(QImage::Format_ARGB32) == before.convertToFormat(QImage::Format_ARGB32))
        << "right after Ctrl+C the clipboard still gave the copy before";
    EXPECT_TRUE(pasted.convertToFormat(QImage::Format_ARGB32) == written)
        << "the clipboard's image right after Ctrl+C is not the file Ctrl+S wrote";
}
