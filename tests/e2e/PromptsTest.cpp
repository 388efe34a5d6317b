// The real program on a desktop of the tests' own: the canvas's context menus opened with the right button and
// driven with the keyboard, as a user would.
#include "X11Probe.h"
#include "X11Session.h"

#include <X11/keysym.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace std::chrono_literals;

namespace {

// Generous: waits end as soon as their condition holds, and the machine may be busy.
constexpr auto deadline = 30s;
const std::string editorTitle = "Vantle Screenshot";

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
        session = std::make_unique<X11Session>();
        probe = std::make_unique<X11Probe>(session->display());
    }

    void TearDown() override
    {
        for (auto &process : processes)
            process->stop();
        processes.clear();
        probe.reset();
        session->stop();
        EXPECT_TRUE(session->allStopped());
    }

    // The settings the program starts with: the guide and the coach already seen.
    void writeDefaults()
    {
        const std::filesystem::path folder = session->home() + "/.config/software.vantleworks.screenshot";
        std::filesystem::create_directories(folder);
        std::ofstream defaults(folder / "defaults.json");
        defaults << R"({"onboarding.completed": true, "onboarding.editorCoachSeen": true})";
    }

    void startProgram()
    {
        writeDefaults();
        processes.push_back(session->start({VANTLE_SCREENSHOT}));
        ASSERT_TRUE(probe->waitUntil([&] { return !probe->embeddedWindows().empty(); }, deadline))
            << "no tray icon";
    }

    // The editor: a viewable, managed, normal window with its title (frameless windows of ours carry it too).
    std::optional<xcb_window_t> editorWindow()
    {
        const std::vector<std::string> normal{"_NET_WM_WINDOW_TYPE_NORMAL"};
        for (const xcb_window_t window : probe->findWindows(editorTitle)) {
            if (probe->windowTypes(window) == normal && probe->isViewable(window) && !probe->transientFor(window))
                return window;
        }
        return std::nullopt;
    }

    // Open menus: Qt gives its popups the plain normal type and no title of ours, unlike the editor.
    std::vector<xcb_window_t> openMenus()
    {
        const auto titled = probe->findWindows(editorTitle);
        std::vector<xcb_window_t> menus;
        for (const xcb_window_t window : probe->viewableWindowsOfType("_NET_WM_WINDOW_TYPE_NORMAL")) {
            const bool normalOnly = probe->windowTypes(window) == std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"};
            if (normalOnly && std::find(titled.begin(), titled.end(), window) == titled.end())
                menus.push_back(window);
        }
        return menus;
    }

    // The keyboard goes to the window once the window manager has made it active.
    void activate(xcb_window_t window)
    {
        const ScreenRect rect = probe->geometry(window);
        const bool active = probe->waitUntil(
            [&] {
                if (probe->activeWindow() == window)
                    return true;
                probe->click(rect.x + rect.width / 2, rect.y + 8);
                return probe->waitUntil([&] { return probe->activeWindow() == window; }, 500ms);
            },
            deadline);
        if (!active)
            throw std::runtime_error("the window did not become active");
    }

    // Ctrl+Shift+2 and a drag: the editor with the capture. Returns the editor window.
    xcb_window_t capture()
    {
        probe->pressKeys({XK_Control_L, XK_Shift_L, XK_2});
        std::optional<xcb_window_t> overlay;
        const bool shown = probe->waitUntil(
            [&] { return (overlay = probe->findWindow("Region Selection")) && probe->isViewable(*overlay); }, deadline);
        if (!shown)
            throw std::runtime_error("no overlay");
        probe->buttonDown(200, 150);
        for (int step = 1; step <= 10; ++step)
            probe->movePointer(200 + step * 50, 150 + step * 35);
        probe->buttonUp(700, 500);
        std::optional<xcb_window_t> editor;
        if (!probe->waitUntil([&] { return (editor = editorWindow()).has_value(); }, deadline))
            throw std::runtime_error("no editor window");
        activate(*editor);
        return *editor;
    }

    // The middle of the editor's canvas, somewhat below the window's middle (the bars are on top).
    std::pair<int, int> canvasMiddle(xcb_window_t editor)
    {
        const ScreenRect rect = probe->geometry(editor);
        return {rect.x + rect.width / 2, rect.y + rect.height / 2 + 20};
    }

    // The arrow tool and a drag across the canvas's middle, with nothing clicked first: the editor gives its
    // canvas the keys as it appears. Waits until the record's scene holds the arrow.
    void drawArrow(xcb_window_t editor)
    {
        const auto [x, y] = canvasMiddle(editor);
        probe->pressKeys({XK_a});
        probe->buttonDown(x - 100, y - 40);
        for (int step = 1; step <= 10; ++step)
            probe->movePointer(x - 100 + step * 20, y - 40 + step * 8);
        probe->buttonUp(x + 100, y + 40);
        ASSERT_TRUE(probe->waitUntil([&] { return countOf(scenes(), "\"arrow\"") == 1; }, deadline))
            << "the arrow did not reach the record";
    }

    std::string recentsFolder() const
    {
        return session->home() + "/.local/share/software.vantleworks.screenshot/recents";
    }

    // Every record's scene.json, one after another.
    std::string scenes() const
    {
        std::string all;
        if (!std::filesystem::exists(recentsFolder()))
            return all;
        for (const auto &entry : std::filesystem::directory_iterator(recentsFolder()))
            all += readFile(entry.path() / "scene.json");
        return all;
    }

    // Opens a context menu with the right button at the point and waits for it.
    void contextMenuAt(int x, int y)
    {
        probe->rightClick(x, y);
        ASSERT_TRUE(probe->waitUntil([&] { return !openMenus().empty(); }, deadline))
            << "no context menu";
    }

    void pressEach(unsigned keysym, int times)
    {
        for (int press = 0; press < times; ++press)
            probe->pressKeys({keysym});
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<X11Probe> probe;
    std::vector<std::unique_ptr<ChildProcess>> processes;
};

TEST_F(PromptsTest, theArrowsMenuSkipsTheDisabledReorderItemsAndDuplicates)
{
    startProgram();
    const xcb_window_t editor = capture();
    ASSERT_NO_FATAL_FAILURE(drawArrow(editor));
    const auto [x, y] = canvasMiddle(editor);
    contextMenuAt(x, y);
    // The four re-order items are disabled: the first Down lands on the shadow item, the second on "Duplicate".
    pressEach(XK_Down, 2);
    probe->pressKeys({XK_Return});
    EXPECT_TRUE(probe->waitUntil([&] { return countOf(scenes(), "\"arrow\"") == 2; }, deadline))
        << scenes();
}

TEST_F(PromptsTest, pasteFromTheCanvasMenuPutsTheBoxWhereTheMenuOpened)
{
    startProgram();
    const xcb_window_t editor = capture();
    ASSERT_NO_FATAL_FAILURE(drawArrow(editor));
    processes.push_back(
        session->start({"sh", "-c", "printf 'Pasted here' | xclip -selection clipboard -quiet"}, false));
    ASSERT_TRUE(probe->waitUntil([&] { return probe->hasSelectionOwner("CLIPBOARD"); }, deadline));
    const auto [x, y] = canvasMiddle(editor);
    const int pointX = x - 150;
    const int pointY = y + 90;
    contextMenuAt(pointX, pointY);
    // The pointer leaves the menu up and to the left before the item is chosen.
    probe->movePointer(pointX - 60, pointY - 60);
    pressEach(XK_Down, 3);
    probe->pressKeys({XK_Return});
    ASSERT_TRUE(probe->waitUntil([&] { return scenes().find("Pasted here") != std::string::npos; }, deadline))
        << scenes();
    // The arrow's start maps screen to document pixels; the box lies at the menu's point. Keys are written in
    // alphabetical order, so the box's "x" and "y" follow its "text".
    const std::string scene = scenes();
    const auto startX = numberAfter(scene, "x1");
    const auto startY = numberAfter(scene, "y1");
    const size_t box = scene.find("Pasted here");
    const auto boxX = numberAfter(scene, "x", box);
    const auto boxY = numberAfter(scene, "y", box);
    ASSERT_TRUE(startX && startY && boxX && boxY) << scene;
    const double offsetX = (x - 100) - *startX;
    const double offsetY = (y - 40) - *startY;
    EXPECT_NEAR(*boxX + offsetX, pointX, 40);
    EXPECT_NEAR(*boxY + offsetY, pointY, 60);
}

}
