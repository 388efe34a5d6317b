// The real program on a desktop of the tests' own: the canvas's context menus opened with the right button and
// driven with the keyboard, and the unsaved-changes question before a quit from the tray or a close of the editor
// window, answered with the keys a user would press.
#include "ProgramSession.h"

#include <QJsonObject>
#include <X11/keysym.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using std::chrono_literals::operator""s;

namespace {

const std::string editorTitle = "Vantle Screenshot";
constexpr uint32_t white = 0xFFFFFF;

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The number written after "key": in the JSON text, searching from the position; none when it is not there.
std::optional<double> numberAfter(const std::string &json, const std::string &key, size_t from = 0)
{
    const size_t at = json.find('"' + key + "\":", from);
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod(json.substr(at + key.size() + 3));
}

size_t countOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class PromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_SCREENSHOT);
        // Past the guide and the editor's coach; auto-save off unless a case turns it on.
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->writeSettings(QJsonObject{{"onboarding.editorCoachSeen", true}, {"save.autoSaveEnabled", false}});
    }

    void TearDown() override
    {
        for (auto &helper : helpers)
            helper->stop();
        helpers.clear();
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    // Starts the program and shows a white window of another program; Ctrl+Shift+2 and a drag inside that
    // window then open the editor with a white capture, which can be found on screen. Returns the editor window,
    // made active, once its view is fitted: the document then stays where the screen shows it.
    xcb_window_t capture()
    {
        desktop->start();
        // Once the tray has embedded the icon, the window manager certainly manages new windows. It places the
        // white one where it sees fit: the drag follows it.
        desktop->waitForTrayIcon();
        const xcb_window_t whiteWindow = probe().createWindow("White", ScreenRect{120, 120, 900, 560});
        ScreenRect area;
        const bool shown = probe().waitUntil(
            [&] {
                area = probe().geometry(whiteWindow);
                return probe().isViewable(whiteWindow) &&
                       probe().pixel(area.x + area.width / 2, area.y + area.height / 2) == white;
            },
            ProgramSession::deadline);
        if (!shown)
            throw std::runtime_error("the white window did not show");
        probe().pressKeys({XK_Control_L, XK_Shift_L, XK_2});
        const xcb_window_t overlay = desktop->waitForOverlay();
        const int left = area.x + 80;
        const int top = area.y + 30;
        probe().buttonDown(left, top);
        for (int step = 1; step <= 10; ++step)
            probe().movePointer(left + step * 50, top + step * 35);
        probe().buttonUp(left + 500, top + 350);
        if (!desktop->waitUntilHidden(overlay))
            throw std::runtime_error("the overlay stayed up after the drag");
        const xcb_window_t editor = desktop->waitForWindow(editorTitle);
        desktop->activate(editor);
        waitForFittedView(editor);
        return editor;
    }

    // The white capture on screen: the first and last white pixels on the row and the column through the
    // canvas's middle, inside the editor window; none while the editor shows no white there.
    std::optional<ScreenRect> captureOnScreen(xcb_window_t editor)
    {
        const ScreenRect window = probe().geometry(editor);
        const auto [x, y] = canvasMiddle(editor);
        std::optional<int> left, right, top, bottom;
        for (int column = window.x; column < window.right(); column += 2) {
            if (probe().pixel(column, y) == white) {
                left = left.value_or(column);
                right = column;
            }
        }
        for (int row = window.y; row < window.bottom(); row += 2) {
            if (probe().pixel(x, row) == white) {
                top = top.value_or(row);
                bottom = row;
            }
        }
        if (!left || !top)
            return std::nullopt;
        return ScreenRect{*left, *top, *right - *left, *bottom - *top};
    }

    // The editor may show the capture before it has fitted the view, which then centres it across the window.
    void waitForFittedView(xcb_window_t editor)
    {
        const bool fitted = probe().waitUntil(
            [&] {
                const ScreenRect window = probe().geometry(editor);
                const std::optional<ScreenRect> shown = captureOnScreen(editor);
                return shown && std::abs(shown->x + shown->width / 2 - (window.x + window.width / 2)) <= 3;
            },
            ProgramSession::deadline);
        if (!fitted)
            throw std::runtime_error("the editor did not show the capture centred");
    }

    // The middle of the editor's canvas, somewhat below the window's middle (the bars are on top).
    std::pair<int, int> canvasMiddle(xcb_window_t editor)
    {
        const ScreenRect rect = probe().geometry(editor);
        return {rect.x + rect.width / 2, rect.y + rect.height / 2 + 20};
    }

    // The arrow tool and a drag across the canvas's middle, with nothing clicked first: the editor gives its
    // canvas the keys as it appears. Waits until the record's scene holds the arrow.
    void drawArrow(xcb_window_t editor)
    {
        const auto [x, y] = canvasMiddle(editor);
        probe().pressKeys({XK_a});
        probe().buttonDown(x - 100, y - 40);
        for (int step = 1; step <= 10; ++step)
            probe().movePointer(x - 100 + step * 20, y - 40 + step * 8);
        probe().buttonUp(x + 100, y + 40);
        ASSERT_TRUE(probe().waitUntil([&] { return countOf(scenes(), "\"arrow\"") == 1; }, ProgramSession::deadline))
            << "the arrow did not reach the record\n" << scenes() << desktop->errorOutput();
    }

    // Every record's scene.json, one after another.
    std::string scenes() const
    {
        std::string all;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(desktop->recentsFolder(), error))
            all += readFile(entry.path() / "scene.json");
        return all;
    }

    // Opens a context menu with the right button at the point and waits for it.
    void contextMenuAt(int x, int y)
    {
        probe().rightClick(x, y);
        ASSERT_TRUE(probe().waitUntil([&] { return !desktop->openMenus().empty(); }, ProgramSession::deadline))
            << "no context menu";
    }

    void pressEach(unsigned keysym, int times)
    {
        for (int press = 0; press < times; ++press)
            probe().pressKeys({keysym});
    }

    std::unique_ptr<ProgramSession> desktop;
    // Other programs a test starts (a clipboard owner), stopped before the desktop.
    std::vector<std::unique_ptr<ChildProcess>> helpers;
};

TEST_F(PromptsTest, theArrowsMenuSkipsTheDisabledReorderItemsAndDuplicates)
{
    const xcb_window_t editor = capture();
    ASSERT_NO_FATAL_FAILURE(drawArrow(editor));
    const auto [x, y] = canvasMiddle(editor);
    contextMenuAt(x, y);
    // The four re-order items are disabled: the first Down lands on the shadow item, the second on "Duplicate".
    pressEach(XK_Down, 2);
    probe().pressKeys({XK_Return});
    EXPECT_TRUE(probe().waitUntil([&] { return countOf(scenes(), "\"arrow\"") == 2; }, ProgramSession::deadline))
        << scenes();
}

TEST_F(PromptsTest, pasteFromTheCanvasMenuPutsTheBoxWhereTheMenuOpened)
{
    const xcb_window_t editor = capture();
    ASSERT_NO_FATAL_FAILURE(drawArrow(editor));
    helpers.push_back(
        desktop->session().start({"sh", "-c", "printf 'Pasted here' | xclip -selection clipboard -quiet"}, false));
    ASSERT_TRUE(probe().waitUntil([&] { return probe().hasSelectionOwner("CLIPBOARD"); }, ProgramSession::deadline));
    const auto [x, y] = canvasMiddle(editor);
    const int pointX = x - 150;
    const int pointY = y + 90;
    const std::optional<ScreenRect> shown = captureOnScreen(editor);
    ASSERT_TRUE(shown) << "the capture is not on screen";
    contextMenuAt(pointX, pointY);
    // The pointer leaves the menu up and to the left before the item is chosen.
    probe().movePointer(pointX - 60, pointY - 60);
    pressEach(XK_Down, 3);
    probe().pressKeys({XK_Return});
    ASSERT_TRUE(probe().waitUntil([&] { return scenes().find("Pasted here") != std::string::npos; },
                                  ProgramSession::deadline))
        << scenes();
    // The capture's top left corner on screen is the document's origin (shown at its own size); the box lies
    // at the menu's point. Keys are written in alphabetical order, so the box's "x" and "y" follow its "text".
    const std::string scene = scenes();
    const size_t box = scene.find("Pasted here");
    const auto boxX = numberAfter(scene, "x", box);
    const auto boxY = numberAfter(scene, "y", box);
    ASSERT_TRUE(boxX && boxY) << scene;
    EXPECT_NEAR(*boxX + shown->x, pointX, 40);
    EXPECT_NEAR(*boxY + shown->y, pointY, 60);
}

// What the editor holds when the quit or the close comes.
enum class Edits {
    Arrow,
    // The arrow, then Ctrl+C: the latest edit is on the clipboard.
    CopiedArrow,
    // The arrow, then the editor minimised.
    ArrowMinimised,
    // "Hi" typed into a text box that is still open.
    OpenTextBox,
};

// How the user asks to leave.
enum class Request { TrayQuit, AltF4, CtrlQ };

// The keys pressed on the question, when it comes.
enum class Answer {
    None,
    // The escape button, "Cancel".
    Escape,
    // Tab from the default button, then Space.
    DontSave,
    // Return on the default button, "Save…", then Escape in the file panel.
    SaveThenEscape,
};

enum class Result {
    // Ends with exit code 0, the running marker removed.
    Exits,
    // Keeps running with the editor up.
    KeepsRunning,
    // The editor closes; the program stays in the tray.
    ClosesTheEditor,
};

struct PromptCase {
    const char *name;
    Edits edits;
    bool autoSave;
    Request request;
    bool asks;
    // A second tray Quit while the question is up adds no question.
    bool quitsTwice;
    Answer answer;
    Result result;
    // Text the records' scenes hold at the end.
    const char *sceneHolds;
    // An edited image "Screenshot-…-edited.png" is written to the auto-save folder.
    bool writesEditedImage;
};

const PromptCase promptCases[] = {
    {"trayQuitAsksOnceAndEscapeKeepsTheProgram", Edits::Arrow, false, Request::TrayQuit, true, true, Answer::Escape,
     Result::KeepsRunning, "\"arrow\"", false},
    {"dontSaveQuitsWithTheArrowInTheRecord", Edits::Arrow, false, Request::TrayQuit, true, false, Answer::DontSave,
     Result::Exits, "\"arrow\"", false},
    {"saveThenEscapeInTheFilePanelKeepsTheProgram", Edits::Arrow, false, Request::TrayQuit, true, false,
     Answer::SaveThenEscape, Result::KeepsRunning, "\"arrow\"", false},
    {"aCopiedImageQuitsWithoutAQuestion", Edits::CopiedArrow, false, Request::TrayQuit, false, false, Answer::None,
     Result::Exits, "\"arrow\"", false},
    {"autoSaveWritesTheEditedImageAndQuits", Edits::Arrow, true, Request::TrayQuit, false, false, Answer::None,
     Result::Exits, "\"arrow\"", true},
    {"aMinimisedEditorIsRestoredWithTheQuestion", Edits::ArrowMinimised, false, Request::TrayQuit, true, false,
     Answer::Escape, Result::KeepsRunning, "\"arrow\"", false},
    {"altF4AsksAndCancelKeepsTheWindow", Edits::Arrow, false, Request::AltF4, true, false, Answer::Escape,
     Result::KeepsRunning, "\"arrow\"", false},
    {"ctrlQAsksAndCancelKeepsTheWindow", Edits::Arrow, false, Request::CtrlQ, true, false, Answer::Escape,
     Result::KeepsRunning, "\"arrow\"", false},
    {"altF4DontSaveClosesTheWindowAndTheTrayStays", Edits::Arrow, false, Request::AltF4, true, false,
     Answer::DontSave, Result::ClosesTheEditor, "\"arrow\"", false},
    {"ctrlQDontSaveClosesTheWindowAndTheTrayStays", Edits::Arrow, false, Request::CtrlQ, true, false,
     Answer::DontSave, Result::ClosesTheEditor, "\"arrow\"", false},
    {"anOpenTextBoxCountsAndDontSaveKeepsItsText", Edits::OpenTextBox, false, Request::TrayQuit, true, false,
     Answer::DontSave, Result::Exits, "\"text\": \"Hi\"", false},
};

// The row's name where a failure is reported.
void PrintTo(const PromptCase &row, std::ostream *out)
{
    *out << row.name;
}

class PromptTableTest : public PromptsTest, public ::testing::WithParamInterface<PromptCase> {
protected:
    std::string autoSaveFolder() const { return desktop->home() + "/Pictures/Auto"; }

    void makeEdits(Edits edits, xcb_window_t editor)
    {
        if (edits == Edits::OpenTextBox)
            return typeIntoANewBox(editor, "Hi");
        ASSERT_NO_FATAL_FAILURE(drawArrow(editor));
        if (edits == Edits::CopiedArrow) {
            probe().pressKeys({XK_Control_L, XK_c});
            ASSERT_TRUE(probe().waitUntil([&] { return probe().hasSelectionOwner("CLIPBOARD"); },
                                          ProgramSession::deadline))
                << "Ctrl+C put nothing on the clipboard";
        }
        if (edits == Edits::ArrowMinimised) {
            probe().iconify(editor);
            ASSERT_TRUE(desktop->waitUntilHidden(editor)) << "the editor was not minimised";
        }
    }

    // The text tool and a click on the canvas open a box; the text is typed once the box is in the record, since
    // the window manager hands the click on after its own look and keys typed at once could overtake it.
    void typeIntoANewBox(xcb_window_t editor, const std::string &text)
    {
        const auto [x, y] = canvasMiddle(editor);
        probe().pressKeys({XK_t});
        probe().click(x - 120, y - 40);
        ASSERT_TRUE(probe().waitUntil([&] { return scenes().find("\"kind\": \"text\"") != std::string::npos; },
                                      ProgramSession::deadline))
            << "no text box reached the record\n" << scenes() << desktop->errorOutput();
        probe().typeText(text);
        ASSERT_TRUE(probe().waitUntil([&] { return scenes().find("\"text\": \"" + text + '"') != std::string::npos; },
                                      ProgramSession::deadline))
            << "the typed text did not reach the record\n" << scenes() << desktop->errorOutput();
    }

    // The tray's Quit, its last row, reached by keys.
    void trayQuit()
    {
        desktop->openTrayMenu();
        probe().pressKeys({XK_Up});
        probe().pressKeys({XK_Return});
        ASSERT_TRUE(probe().waitUntil([&] { return desktop->openMenus().empty(); }, ProgramSession::deadline))
            << "the tray menu stayed open";
    }

    void request(Request how, xcb_window_t editor)
    {
        switch (how) {
        case Request::TrayQuit:
            return trayQuit();
        case Request::AltF4:
            // Openbox's own binding: the window manager asks the window to close.
            desktop->activate(editor);
            return probe().pressKeys({XK_Alt_L, XK_F4});
        case Request::CtrlQ:
            desktop->activate(editor);
            return probe().pressKeys({XK_Control_L, XK_q});
        }
    }

    void answer(Answer how, xcb_window_t question)
    {
        if (how == Answer::None)
            return;
        desktop->activate(question);
        switch (how) {
        case Answer::None:
            return;
        case Answer::Escape:
            probe().pressKeys({XK_Escape});
            break;
        case Answer::DontSave:
            pressEach(XK_Tab, dontSaveTabs);
            probe().pressKeys({XK_space});
            break;
        case Answer::SaveThenEscape:
            probe().pressKeys({XK_Return});
            escapeTheFilePanel(question);
            break;
        }
        EXPECT_TRUE(desktop->waitUntilHidden(question)) << "the question stayed up";
    }

    // The Save As panel comes in the question's place; Escape cancels it.
    void escapeTheFilePanel(xcb_window_t question)
    {
        std::optional<xcb_window_t> panel;
        const bool shown = probe().waitUntil(
            [&] {
                for (const xcb_window_t dialog : probe().viewableWindowsOfType("_NET_WM_WINDOW_TYPE_DIALOG")) {
                    if (dialog != question)
                        panel = dialog;
                }
                return panel.has_value();
            },
            ProgramSession::deadline);
        ASSERT_TRUE(shown) << "no file panel came up";
        desktop->activate(*panel);
        probe().pressKeys({XK_Escape});
        EXPECT_TRUE(desktop->waitUntilHidden(*panel)) << "Escape did not close the file panel";
    }

    // The program is alive and answering: its tray menu opens again, and Escape closes it.
    void expectAnswersTheTray()
    {
        desktop->openTrayMenu();
        probe().pressKeys({XK_Escape});
        EXPECT_TRUE(probe().waitUntil([&] { return desktop->openMenus().empty(); }, ProgramSession::deadline));
        EXPECT_TRUE(desktop->isRunning());
    }

    void expectResult(Result result, xcb_window_t editor)
    {
        switch (result) {
        case Result::Exits:
            EXPECT_EQ(desktop->waitForExit(), std::optional<int>(0)) << desktop->errorOutput();
            EXPECT_FALSE(desktop->hasRunningMarker()) << "a clean quit removes running.lock";
            return;
        case Result::KeepsRunning:
            expectAnswersTheTray();
            EXPECT_TRUE(probe().isViewable(editor)) << "the editor went away";
            EXPECT_TRUE(desktop->dialogsOf(editor).empty()) << "a question is still up";
            return;
        case Result::ClosesTheEditor:
            EXPECT_TRUE(desktop->waitUntilHidden(editor)) << "the editor stayed open";
            EXPECT_FALSE(desktop->trayIcons().empty()) << "the tray icon went away";
            expectAnswersTheTray();
            return;
        }
    }

    bool wroteAnEditedImage() const
    {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(autoSaveFolder(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Screenshot-") && name.ends_with("-edited.png"))
                return true;
        }
        return false;
    }

    // From "Save…", which holds the focus as the default button, to "Don't Save" in the order the desktop's
    // button layout gives.
    static constexpr int dontSaveTabs = 1;
};

TEST_P(PromptTableTest, answersTheQuitOrTheCloseAsTheUserChose)
{
    const PromptCase &row = GetParam();
    if (row.autoSave)
        desktop->writeSettings(ProgramSession::autoSaveInto(autoSaveFolder()));
    const xcb_window_t editor = capture();
    ASSERT_NO_FATAL_FAILURE(makeEdits(row.edits, editor));
    ASSERT_NO_FATAL_FAILURE(request(row.request, editor));
    if (row.asks) {
        const xcb_window_t question = desktop->waitForDialogOf(editor);
        EXPECT_TRUE(probe().waitUntil([&] { return probe().isViewable(editor); }, ProgramSession::deadline))
            << "the question came without its editor";
        if (row.quitsTwice) {
            ASSERT_NO_FATAL_FAILURE(trayQuit());
            EXPECT_FALSE(probe().waitUntil([&] { return desktop->dialogsOf(editor).size() > 1; }, 2s))
                << "a second question came up";
        }
        ASSERT_NO_FATAL_FAILURE(answer(row.answer, question));
    }
    expectResult(row.result, editor);
    EXPECT_NE(scenes().find(row.sceneHolds), std::string::npos) << scenes();
    if (row.writesEditedImage) {
        EXPECT_TRUE(wroteAnEditedImage()) << "nothing edited in " << autoSaveFolder();
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, PromptTableTest, ::testing::ValuesIn(promptCases),
                         [](const ::testing::TestParamInfo<PromptCase> &info) { return std::string(info.param.name); });

}
