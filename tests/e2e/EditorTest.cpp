// A capture opening in the editor window on a real desktop: the window maps once, already at its final size,
// inside the work area, with the capture fitted and drawn; the capture becomes a record of recent captures.
#include "DriverDesktopTest.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// The colour in the middle of the driver's made-up captures.
constexpr unsigned captureCentre = 0xFAC828;

bool near(unsigned colour, unsigned expected)
{
    for (int shift : {0, 8, 16}) {
        const int a = int(colour >> shift & 0xFF);
        const int b = int(expected >> shift & 0xFF);
        if (std::abs(a - b) > 3)
            return false;
    }
    return true;
}

ScreenRect parseRect(const std::string &text)
{
    ScreenRect rect;
    char comma = 0;
    std::istringstream in(text);
    in >> rect.x >> comma >> rect.y >> comma >> rect.width >> comma >> rect.height;
    return rect;
}

// "state zoom=… fit=… window=…" as a map of its fields.
std::map<std::string, std::string> fields(const std::string &line)
{
    std::map<std::string, std::string> result;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        const auto equals = word.find('=');
        if (equals != std::string::npos)
            result[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return result;
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool holdsArrow(const std::string &scene)
{
    return scene.find("\"kind\": \"arrow\"") != std::string::npos
        || scene.find("\"kind\":\"arrow\"") != std::string::npos;
}

class EditorTest : public DriverDesktopTest {
protected:
    void SetUp() override
    {
        DriverDesktopTest::SetUp();
        driver = session->start({EDITOR_DRIVER});
        window = xcb_window_t(std::stoul(expectLine("ready ")));
        probe->watchStructure(window);
    }

    void beforeStop() override
    {
        if (driver && driver->isRunning())
            driver->writeLine("quit");
    }

    // Loads a capture and waits until the window shows it; returns its record id.
    std::string load(int width, int height, double scale)
    {
        driver->writeLine("load " + std::to_string(width) + ' ' + std::to_string(height) + ' '
                          + std::to_string(scale));
        const std::string id = expectLine("loaded ");
        expectLine("presented ");
        EXPECT_TRUE(probe->waitUntil([&] { return probe->isViewable(window); }, deadline));
        return id;
    }

    std::map<std::string, std::string> state()
    {
        driver->writeLine("state");
        return fields(expectLine("state "));
    }

    std::filesystem::path recordFolder(const std::string &id) const
    {
        return std::filesystem::path(session->home()) / ".local/share/software.vantleworks.screenshot/recents" / id;
    }

    bool recordComplete(const std::string &id) const
    {
        const auto folder = recordFolder(id);
        return std::filesystem::exists(folder / "image.png") && std::filesystem::exists(folder / "meta.json")
            && std::filesystem::exists(folder / "thumb.png");
    }

    int count(X11Probe::StructureEvent::Kind kind)
    {
        const auto events = probe->structureEvents(window);
        return int(std::count_if(events.begin(), events.end(), [kind](const auto &event) { return event.kind == kind; }));
    }

    xcb_window_t window = 0;
};

TEST_F(EditorTest, largeCaptureMapsOnceFittedInsideTheWorkArea)
{
    const std::string id = load(1440, 900, 1);
    const auto events = probe->structureEvents(window);
    const auto map = std::find_if(events.begin(), events.end(),
                                  [](const auto &event) { return event.kind == X11Probe::StructureEvent::Kind::Map; });
    ASSERT_NE(map, events.end());
    EXPECT_EQ(count(X11Probe::StructureEvent::Kind::Map), 1);
    EXPECT_EQ(count(X11Probe::StructureEvent::Kind::Unmap), 0);
    const ScreenRect mapped = probe->geometry(window);
    // No size change after the map: it mapped at its final size.
    for (auto event = map; event != events.end(); ++event) {
        if (event->kind == X11Probe::StructureEvent::Kind::Configure) {
            EXPECT_EQ(event->width, mapped.width);
            EXPECT_EQ(event->height, mapped.height);
        }
    }
    const auto area = probe->workArea();
    ASSERT_TRUE(area);
    EXPECT_GE(mapped.x, area->x);
    EXPECT_GE(mapped.y, area->y);
    EXPECT_LE(mapped.right(), area->right());
    EXPECT_LE(mapped.bottom(), area->bottom());
    // 1440 × 900 does not fit the 1280 × 800 screen at 100 %: the window takes the work area's height.
    EXPECT_GT(mapped.width, 1000);
    EXPECT_GT(mapped.height, area->height - 60);

    const auto shown = state();
    EXPECT_EQ(shown.at("fit"), "1");
    EXPECT_LT(std::stoi(shown.at("zoom")), 100);
    const ScreenRect canvas = parseRect(shown.at("canvas"));
    const int cx = canvas.x + canvas.width / 2;
    const int cy = canvas.y + canvas.height / 2;
    EXPECT_TRUE(probe->waitUntil(
        [&] {
            return near(probe->pixel(cx, cy), captureCentre);
        },
        deadline));
    EXPECT_TRUE(probe->waitUntil([&] { return recordComplete(id); }, deadline)) << recordFolder(id);
}

TEST_F(EditorTest, tinyCaptureOpensAtActualSizeInTheSmallestWindow)
{
    load(100, 80, 1);
    const ScreenRect mapped = probe->geometry(window);
    EXPECT_GE(mapped.width, 820);
    EXPECT_GE(mapped.height, 480);
    const auto shown = state();
    EXPECT_EQ(shown.at("zoom"), "100");
    EXPECT_EQ(shown.at("fit"), "1");
}

TEST_F(EditorTest, secondCaptureKeepsTheWindowMappedAndAddsARecord)
{
    const std::string first = load(1440, 900, 1);
    const std::string second = load(800, 500, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(count(X11Probe::StructureEvent::Kind::Map), 1);
    EXPECT_EQ(count(X11Probe::StructureEvent::Kind::Unmap), 0);
    EXPECT_TRUE(probe->waitUntil([&] { return recordComplete(first) && recordComplete(second); }, deadline));
    const auto shown = state();
    EXPECT_EQ(shown.at("zoom"), "100");
    const ScreenRect canvas = parseRect(shown.at("canvas"));
    EXPECT_TRUE(probe->waitUntil(
        [&] {
            return near(probe->pixel(canvas.x + canvas.width / 2, canvas.y + canvas.height / 2), captureCentre);
        },
        deadline));
}

TEST_F(EditorTest, zoomAndFitControls)
{
    load(1440, 900, 1);
    driver->writeLine("fit");
    EXPECT_EQ(expectLine("fit "), "0");
    driver->writeLine("zoom 200");
    expectLine("zoomed");
    EXPECT_TRUE(probe->waitUntil([&] { return state().at("zoom") == "200"; }, deadline));
    driver->writeLine("fit");
    EXPECT_EQ(expectLine("fit "), "1");
    EXPECT_TRUE(probe->waitUntil([&] { return state().at("fit") == "1"; }, deadline));
}

// Saving, copying and the record kept current, with the real store, clipboard and thread pool.
class EditorSaveTest : public EditorTest {
protected:
    std::string loadWithArrow()
    {
        const std::string id = load(800, 500, 1);
        EXPECT_TRUE(probe->waitUntil([&] { return recordComplete(id); }, deadline));
        driver->writeLine("arrow");
        expectLine("drew");
        return id;
    }

    std::string exportTo(const std::string &path, const std::string &options = {})
    {
        driver->writeLine("export " + path + (options.empty() ? "" : " " + options));
        return expectLine("exported ");
    }

    std::string sizeOf(const std::string &path)
    {
        driver->writeLine("size " + path);
        return expectLine("size ");
    }
};

TEST_F(EditorSaveTest, aKilledEditorOffersItsRecordAndRestoresTheArrow)
{
    const std::string id = loadWithArrow();
    EXPECT_TRUE(probe->waitUntil([&] { return holdsArrow(readText(recordFolder(id) / "scene.json")); }, deadline));
    ASSERT_EQ(kill(-driver->pid(), SIGKILL), 0);
    // Reaps what the kill left.
    driver.reset();
    driver = session->start({EDITOR_DRIVER});
    window = xcb_window_t(std::stoul(expectLine("ready ")));
    EXPECT_EQ(expectLine("recovery "), id);
    driver->writeLine("restore");
    EXPECT_EQ(expectLine("restored "), id + " unsaved=0 edits=0 arrow=1");
}

TEST_F(EditorSaveTest, aCopyOnTheClipboardIsTheExportedImage)
{
    loadWithArrow();
    const std::string exported = session->home() + "/x.png";
    ASSERT_EQ(exportTo(exported), "1");
    driver->writeLine("copy");
    const std::string copied = expectLine("copied ");
    ASSERT_EQ(copied.substr(0, 2), "1 ");
    const std::filesystem::path folder = copied.substr(2);

    const std::string pasted = session->home() + "/pasted.png";
    const std::string command = "DISPLAY=" + session->display() + " timeout 20 xclip -selection clipboard -t image/png -o > "
        + pasted;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage expected(QString::fromStdString(exported));
    const QImage actual(QString::fromStdString(pasted));
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(actual.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));

    for (const auto &entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().rfind("vantle-copy-", 0), std::string::npos) << entry.path();
    struct stat status {};
    ASSERT_EQ(lstat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(EditorSaveTest, eachFormatDecodesAtItsSize)
{
    loadWithArrow();
    struct Case {
        const char *name;
        const char *options;
        const char *size;
    };
    for (const Case &each : {Case{"x.png", "", "800 500"}, Case{"x.jpg", "", "800 500"},
                             Case{"lossless.webp", "1 lossless", "800 500"}, Case{"lossy.webp", "", "800 500"},
                             Case{"half.png", "0.5", "400 250"}}) {
        const std::string path = session->home() + "/" + each.name;
        EXPECT_EQ(exportTo(path, each.options), "1") << each.name;
        EXPECT_EQ(sizeOf(path), each.size) << each.name;
    }
}

}

// Input on the real desktop: keys, buttons, motion and the wheel through XTest reach the canvas.
namespace {

namespace keysym {
constexpr unsigned shift = 0xffe1;
constexpr unsigned control = 0xffe3;
constexpr unsigned super = 0xffeb;
constexpr unsigned capsLock = 0xffe5;
constexpr unsigned right = 0xff53;
constexpr unsigned space = 0x20;
constexpr unsigned zero = 0x30;
constexpr unsigned escape = 0xff1b;
constexpr unsigned alt = 0xffe9;
constexpr unsigned f4 = 0xffc1;
}

class CanvasInputTest : public EditorTest {
protected:
    // The editor shows an 800 × 500 capture at 100 % with its window active.
    void SetUp() override
    {
        EditorTest::SetUp();
        loaded = load(800, 500, 1);
        ASSERT_NO_FATAL_FAILURE(waitForKeys());
    }

    // The window active and the canvas holding the keyboard focus, which Qt hands it a moment after the window
    // became active: keys typed sooner would reach nothing.
    void waitForKeys()
    {
        ASSERT_TRUE(probe->waitUntil([&] { return probe->activeWindow() == window; }, deadline));
        ASSERT_TRUE(probe->waitUntil(
            [&] {
                driver->writeLine("focus");
                return expectLine("focus ") == "1";
            },
            deadline));
    }

    std::pair<int, int> screenPoint(double x, double y)
    {
        driver->writeLine("map " + std::to_string(x) + ' ' + std::to_string(y));
        std::istringstream in(expectLine("mapped "));
        int gx = 0;
        int gy = 0;
        in >> gx >> gy;
        return {gx, gy};
    }

    // Drags with a button between two document points, in steps, as a hand would.
    void drag(std::pair<double, double> from, std::pair<double, double> to, int button = 1)
    {
        const auto [x0, y0] = screenPoint(from.first, from.second);
        const auto [x1, y1] = screenPoint(to.first, to.second);
        dragOnScreen(x0, y0, x1, y1, button);
    }

    void dragOnScreen(int x0, int y0, int x1, int y1, int button = 1)
    {
        probe->moveTo(x0, y0);
        probe->buttonDown(button);
        for (int step = 1; step <= 8; ++step)
            probe->moveTo(x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
        probe->buttonUp(button);
    }

    void keys(const std::vector<unsigned> &keysyms) { probe->pressKeys(keysyms); }

    std::string scene()
    {
        driver->writeLine("scene");
        return expectLine("scene ");
    }

    // The shapes of the scene as their JSON objects' texts, in order.
    std::vector<std::string> shapes()
    {
        const std::string text = scene();
        std::vector<std::string> found;
        for (size_t at = text.find("{\"", text.find("\"shapes\"")); at != std::string::npos;
             at = text.find("{\"", at + 1)) {
            const size_t end = text.find('}', at);
            found.push_back(text.substr(at, end - at + 1));
            at = end;
        }
        return found;
    }

    static double number(const std::string &shape, const std::string &field)
    {
        const size_t at = shape.find("\"" + field + "\":");
        return at == std::string::npos ? -1 : std::stod(shape.substr(at + field.size() + 3));
    }

    std::map<std::string, std::string> style()
    {
        driver->writeLine("style");
        return fields(expectLine("style "));
    }

    int tool()
    {
        driver->writeLine("tool");
        return std::stoi(expectLine("tool "));
    }

    bool eventually(const std::function<bool()> &condition) { return probe->waitUntil(condition, deadline); }

    // The record of the capture the editor shows.
    std::string loaded;

    std::map<std::string, std::string> panel()
    {
        driver->writeLine("panel");
        return fields(expectLine("panel "));
    }

    // True once the program's view of the shown colour dialog is the X server's: its own rectangle and its frame
    // where the server has them, the frame holding the window manager's title bar.
    bool settled(const std::map<std::string, std::string> &shown)
    {
        const ScreenRect client = parseRect(shown.at("client"));
        const ScreenRect frame = parseRect(shown.at("dialog"));
        const xcb_window_t dialog = xcb_window_t(std::stoul(shown.at("id")));
        return shown.at("visible") == "1" && client == probe->geometry(dialog) && frame == probe->frameGeometry(dialog)
            && frame.y < client.y && frame.x <= client.x && frame.right() >= client.right()
            && frame.bottom() >= client.bottom();
    }

    // Opens the colour dialog with Shift+I and waits until the window manager has framed and focused it and
    // the program knows its frame; returns the driver's report of it then.
    std::map<std::string, std::string> openColourDialog()
    {
        keys({keysym::shift, 'i'});
        std::map<std::string, std::string> shown;
        if (!eventually([&] {
                shown = panel();
                return shown.at("visible") == "1";
            })) {
            ADD_FAILURE() << "the colour dialog did not show";
            return {};
        }
        const xcb_window_t dialog = xcb_window_t(std::stoul(shown.at("id")));
        EXPECT_TRUE(eventually([&] { return probe->activeWindow() == dialog; }));
        EXPECT_TRUE(eventually([&] {
            shown = panel();
            return settled(shown);
        })) << shown.at("dialog") << " around " << shown.at("client");
        return shown;
    }
};

TEST_F(CanvasInputTest, anArrowDrawnWithTheArrowToolReachesTheRecordsSceneAndThenItsThumbnail)
{
    const auto folder = recordFolder(loaded);
    ASSERT_TRUE(eventually([&] { return recordComplete(loaded); }));
    const std::string thumbnail = readText(folder / "thumb.png");
    keys({'a'});
    ASSERT_TRUE(eventually([&] { return tool() == 1; }));
    drag({160, 150}, {480, 350});
    EXPECT_TRUE(eventually([&] { return holdsArrow(readText(folder / "scene.json")); }));
    expectLine("log [recents] thumbnail bake done for " + loaded.substr(0, 8) + " \u00b7 ");
    EXPECT_TRUE(eventually([&] { return readText(folder / "thumb.png") != thumbnail; }));
}

TEST_F(CanvasInputTest, rectangleDrawnColouredNudgedUndoneRedoneAndDuplicated)
{
    keys({'r'});
    ASSERT_TRUE(eventually([&] { return tool() == 2; }));
    drag({200, 150}, {500, 350});
    ASSERT_TRUE(eventually([&] { return shapes().size() == 1; }));
    const std::string rect = shapes().front();
    EXPECT_NEAR(number(rect, "x"), 200, 2);
    EXPECT_NEAR(number(rect, "y"), 150, 2);
    EXPECT_NEAR(number(rect, "w"), 300, 2);
    EXPECT_NEAR(number(rect, "h"), 200, 2);

    const std::string colourBefore = style().at("color");
    keys({'c'});
    ASSERT_TRUE(eventually([&] { return style().at("color") != colourBefore; }));
    const auto styled = style();
    EXPECT_NE(styled.at("stored"), "none");
    EXPECT_NE(shapes().front(), rect);

    keys({keysym::shift, keysym::right});
    ASSERT_TRUE(eventually([&] { return number(shapes().front(), "x") == number(rect, "x") + 10; }));
    keys({keysym::control, 'z'});
    ASSERT_TRUE(eventually([&] { return number(shapes().front(), "x") == number(rect, "x"); }));
    keys({keysym::control, keysym::shift, 'z'});
    ASSERT_TRUE(eventually([&] { return number(shapes().front(), "x") == number(rect, "x") + 10; }));
    keys({keysym::control, 'd'});
    EXPECT_TRUE(eventually([&] { return shapes().size() == 2; }));
}

TEST_F(CanvasInputTest, wheelZoomsAboutThePointerAndStopsAt1600)
{
    const auto [x, y] = screenPoint(400, 250);
    probe->moveTo(x, y);
    probe->wheel(1);
    ASSERT_TRUE(eventually([&] { return state().at("zoom") != "100"; }));
    const auto [x1, y1] = screenPoint(400, 250);
    EXPECT_NEAR(x1, x, 1);
    EXPECT_NEAR(y1, y, 1);
    probe->wheel(40);
    EXPECT_TRUE(eventually([&] { return state().at("zoom") == "1600"; }));
    probe->wheel(3);
    EXPECT_EQ(state().at("zoom"), "1600");
}

TEST_F(CanvasInputTest, spaceDragAndMiddleDragPanWithoutTouchingTheScene)
{
    keys({'r'});
    drag({200, 150}, {500, 350});
    ASSERT_TRUE(eventually([&] { return shapes().size() == 1; }));
    const std::string before = scene();

    // The space bar is let go once the pan shows, as a hand does: the window manager holds each click until it
    // has looked at it while keys pass on, so a release sent at once could reach the canvas before the press.
    auto [x0, y0] = screenPoint(300, 250);
    probe->keyDown(keysym::space);
    dragOnScreen(x0, y0, x0 + 40, y0 + 30);
    EXPECT_TRUE(eventually([&] { return screenPoint(300, 250) == std::make_pair(x0 + 40, y0 + 30); }));
    probe->keyUp(keysym::space);
    EXPECT_EQ(scene(), before);

    std::tie(x0, y0) = screenPoint(300, 250);
    dragOnScreen(x0, y0, x0 - 50, y0 + 20, 2);
    EXPECT_TRUE(eventually([&] { return screenPoint(300, 250) == std::make_pair(x0 - 50, y0 + 20); }));
    EXPECT_EQ(scene(), before);
}

TEST_F(CanvasInputTest, capsLockBlocksLettersButNotSuperLetters)
{
    keys({'a'});
    ASSERT_TRUE(eventually([&] { return tool() == 1; }));
    keys({keysym::capsLock});
    keys({keysym::super, 'o'});
    ASSERT_TRUE(eventually([&] { return tool() == 3; }));
    // "r" with Caps Lock does nothing; the colour key after it tells when it has been handled.
    const std::string colour = style().at("color");
    keys({'r'});
    keys({keysym::super, 'c'});
    ASSERT_TRUE(eventually([&] { return style().at("color") != colour; }));
    EXPECT_EQ(tool(), 3);
    keys({keysym::super, 'r'});
    EXPECT_TRUE(eventually([&] { return tool() == 2; }));
    keys({keysym::capsLock});
}

TEST_F(CanvasInputTest, shiftZeroShowsActualSizeOnUsAndGermanLayouts)
{
    driver->writeLine("zoom 200");
    expectLine("zoomed");
    ASSERT_TRUE(eventually([&] { return state().at("zoom") == "200"; }));
    keys({keysym::shift, keysym::zero});
    ASSERT_TRUE(eventually([&] { return state().at("zoom") == "100"; }));

    auto layout = session->start({"setxkbmap", "-display", session->display(), "de"});
    ASSERT_TRUE(eventually([&] { return !layout->isRunning(); }));
    driver->writeLine("zoom 200");
    expectLine("zoomed");
    ASSERT_TRUE(eventually([&] { return state().at("zoom") == "200"; }));
    keys({keysym::shift, keysym::zero});
    EXPECT_TRUE(eventually([&] { return state().at("zoom") == "100"; }));
}

TEST_F(CanvasInputTest, rightClickMidDragRevertsTheDrag)
{
    keys({'r'});
    drag({200, 150}, {500, 350});
    ASSERT_TRUE(eventually([&] { return shapes().size() == 1; }));
    const std::string before = scene();
    keys({'a'});
    ASSERT_TRUE(eventually([&] { return tool() == 1; }));
    const auto [x0, y0] = screenPoint(350, 250);
    probe->moveTo(x0, y0);
    probe->buttonDown(1);
    for (int step = 1; step <= 5; ++step)
        probe->moveTo(x0 + 10 * step, y0 + 8 * step);
    ASSERT_TRUE(eventually([&] { return scene() != before; }));
    probe->buttonDown(3);
    probe->buttonUp(3);
    probe->moveTo(x0 + 80, y0 + 60);
    probe->buttonUp(1);
    EXPECT_TRUE(eventually([&] { return scene() == before; }));
}

TEST_F(CanvasInputTest, shiftIOpensTheColourDialogWhoseDragIsOneUndoStep)
{
    keys({'r'});
    drag({200, 150}, {500, 350});
    ASSERT_TRUE(eventually([&] { return shapes().size() == 1; }));
    const std::string rect = shapes().front();
    const std::string recents = style().at("recents");
    // The arrow tool, so the click back into the editor later draws nothing.
    keys({'a'});
    ASSERT_TRUE(eventually([&] { return tool() == 1; }));
    // Once the window manager has framed and focused the dialog, its geometry is final.
    const std::map<std::string, std::string> panel = openColourDialog();
    ASSERT_FALSE(panel.empty());
    // Beside the editor window on its right, else on its left, its top 56 below the window's; with no room beside
    // it, on the roomier side as far out as the screen lets it, its top 120 below the window's, under the editor's
    // top bar; kept on the screen.
    const ScreenRect parent = parseRect(panel.at("parent"));
    const ScreenRect area = parseRect(panel.at("area"));
    const ScreenRect dialog = parseRect(panel.at("dialog"));
    const int rightOfParent = parent.right() + 8;
    const int leftOfParent = parent.x - 8 - dialog.width;
    int x = rightOfParent;
    int below = 56;
    if (rightOfParent + dialog.width > area.right()) {
        if (leftOfParent >= area.x) {
            x = leftOfParent;
        } else {
            x = area.right() - parent.right() >= parent.x - area.x ? rightOfParent : leftOfParent;
            below = 120;
        }
    }
    x = std::clamp(x, area.x, area.right() - dialog.width);
    const int y = std::clamp(parent.y + below, area.y, area.bottom() - dialog.height);
    // The rule places the frame, title bar included.
    EXPECT_NEAR(dialog.x, x, 2) << panel.at("dialog");
    EXPECT_NEAR(dialog.y, y, 2) << panel.at("dialog");

    const ScreenRect field = parseRect(panel.at("field"));
    ASSERT_GT(field.width, 20);
    dragOnScreen(field.x + 5, field.y + 5, field.x + field.width - 5, field.y + field.height / 2);
    ASSERT_TRUE(eventually([&] { return style().at("recents") != recents; }));
    EXPECT_NE(shapes().front(), rect);
    EXPECT_EQ(std::stoi(style().at("recents")), std::stoi(recents) + 1);
    // Back to the editor, at a point of its canvas the dialog does not cover: one undo takes back the whole run.
    const auto [cx, cy] = screenPoint(100, 460);
    ASSERT_FALSE(cx >= dialog.x && cx < dialog.right() && cy >= dialog.y && cy < dialog.bottom())
        << "the dialog covers the point " << cx << "," << cy;
    probe->click(cx, cy);
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == window; }));
    keys({keysym::control, 'z'});
    EXPECT_TRUE(eventually([&] { return shapes().front() == rect; }));
}

TEST_F(CanvasInputTest, closingTheEditorHidesTheColourDialogAndTheNextRunRestoresItsFrame)
{
    const std::map<std::string, std::string> opened = openColourDialog();
    ASSERT_FALSE(opened.empty());
    const xcb_window_t dialog = xcb_window_t(std::stoul(opened.at("id")));
    // Moved by its title bar away from where the rule puts it, towards the middle of the screen.
    const ScreenRect placed = parseRect(opened.at("dialog"));
    const int grabX = placed.x + placed.width / 2;
    const int shift = grabX < session->width() / 2 ? 150 : -150;
    const auto moved = [&](const ScreenRect &frame) { return std::abs(frame.x - placed.x) > 100; };
    // The window manager moves the frame with the motion it sees once it has taken the drag, so the pointer
    // goes on in small steps until the window has followed far enough (the program hears of the move only at
    // the end, the X server sees it at once).
    const ScreenRect client = probe->geometry(dialog);
    probe->moveTo(grabX, placed.y + 8);
    probe->buttonDown(1);
    int step = 0;
    const bool followed = eventually([&] {
        ++step;
        probe->moveTo(grabX + shift * std::min(step, 40) / 15, placed.y + 8 + std::min(step, 15) * 4);
        return std::abs(probe->geometry(dialog).x - client.x) > 100;
    });
    probe->buttonUp(1);
    ASSERT_TRUE(followed);
    ASSERT_TRUE(eventually([&] {
        const auto shown = panel();
        return settled(shown) && moved(parseRect(shown.at("dialog")));
    }));

    // The editor's window closed by the window manager's key (its title bar clicked first to make it active).
    const ScreenRect editor = parseRect(state().at("window"));
    probe->click(editor.x + editor.width / 2, editor.y - 6);
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == window; }));
    keys({keysym::alt, keysym::f4});
    ASSERT_TRUE(eventually([&] { return !probe->isViewable(window); }));
    EXPECT_TRUE(eventually([&] { return panel().at("visible") == "0" && !probe->isViewable(dialog); }));
    // The frame it had when it was hidden is the one stored.
    const ScreenRect stored = parseRect(panel().at("dialog"));
    EXPECT_TRUE(moved(stored)) << panel().at("dialog");

    driver->writeLine("quit");
    ASSERT_TRUE(eventually([&] { return !driver->isRunning(); }));
    driver = session->start({EDITOR_DRIVER});
    window = xcb_window_t(std::stoul(expectLine("ready ")));
    probe->watchStructure(window);
    load(800, 500, 1);
    ASSERT_NO_FATAL_FAILURE(waitForKeys());
    const std::map<std::string, std::string> reopened = openColourDialog();
    ASSERT_FALSE(reopened.empty());
    const ScreenRect restored = parseRect(reopened.at("dialog"));
    EXPECT_NEAR(restored.x, stored.x, 2) << reopened.at("dialog");
    EXPECT_NEAR(restored.y, stored.y, 2) << reopened.at("dialog");
    EXPECT_EQ(restored.width, stored.width);
    EXPECT_EQ(restored.height, stored.height);
}

TEST_F(CanvasInputTest, eyedropperTakesTheColourOfAWindowUnderAClickAndEscapeKeepsIt)
{
    keys({'r'});
    drag({200, 150}, {500, 350});
    ASSERT_TRUE(eventually([&] { return shapes().size() == 1; }));
    keys({'a'});
    ASSERT_TRUE(eventually([&] { return tool() == 1; }));
    const std::string before = scene();
    // A plain white window of another program, wherever the window manager puts it.
    const xcb_window_t other = probe->createWindow("one colour", {0, 30, 60, 60});
    ASSERT_TRUE(eventually([&] { return probe->isViewable(other); }));
    // The window manager focuses it when it gets to it; until then the editor still counts as active, and a
    // key typed after the click below could reach this window.
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == other; }));
    ScreenRect white;
    ASSERT_TRUE(eventually([&] {
        white = probe->geometry(other);
        return probe->pixel(white.x + white.width / 2, white.y + white.height / 2) == 0xFFFFFFu;
    }));
    // Back to the editor with the rectangle selected by its left edge.
    const auto [rx, ry] = screenPoint(200, 250);
    probe->click(rx, ry);
    ASSERT_TRUE(eventually([&] { return probe->activeWindow() == window; }));

    // The sampler takes the keyboard once its window shows: Escape goes to it only then, and the editor has the
    // keys back only once it is gone.
    const auto samplerShown = [&] {
        const auto sampler = probe->findWindow("Eyedropper");
        return sampler.has_value() && probe->isViewable(*sampler);
    };
    keys({'i'});
    ASSERT_TRUE(eventually(samplerShown));
    keys({keysym::escape});
    ASSERT_TRUE(eventually([&] { return !samplerShown(); }));
    keys({'c'});
    ASSERT_TRUE(eventually([&] { return scene() != before; }));
    const std::string recoloured = scene();
    EXPECT_EQ(recoloured.find("#FFFFFFFF"), std::string::npos);

    keys({'i'});
    // The sampler's window takes the pointer once it shows; a click then picks the white pixel.
    ASSERT_TRUE(eventually([&] { return probe->findWindow("Eyedropper").has_value(); }));
    probe->click(white.x + white.width / 2, white.y + white.height / 2);
    EXPECT_TRUE(eventually([&] { return scene().find("#FFFFFFFF") != std::string::npos; }));
}

}

// Text in the canvas on the real desktop: typed through XTest, pasted from another program's clipboard (xclip),
// copied back to it, and the edit kept or committed when the focus moves.
namespace {

namespace textKeys {
constexpr unsigned returnKey = 0xff0d;
constexpr unsigned home = 0xff50;
}

class CanvasTextTest : public CanvasInputTest {
protected:
    void TearDown() override
    {
        for (auto &program : clipboardPrograms)
            program->stop();
        clipboardPrograms.clear();
        CanvasInputTest::TearDown();
    }

    // Starts editing a new box at the document point. The window manager hands a click on to the window after
    // its own look at it, so keys typed at once could overtake it: the edit is waited for.
    void beginBox(double x, double y)
    {
        keys({'t'});
        ASSERT_TRUE(eventually([&] { return tool() == 5; }));
        const auto [gx, gy] = screenPoint(x, y);
        probe->click(gx, gy);
        ASSERT_TRUE(eventually([&] { return editing(); }));
    }

    bool editing()
    {
        driver->writeLine("editing");
        return expectLine("editing ") == "1";
    }

    // Another program offers the bytes on the clipboard as the type (xclip's own text types when none is given),
    // and keeps them there until the test ends or the clipboard passes to someone else.
    void offer(const std::string &bytes, const std::string &type = {})
    {
        const std::string path = session->home() + "/offered-" + std::to_string(clipboardPrograms.size());
        std::ofstream(path, std::ios::binary) << bytes;
        const xcb_window_t before = probe->selectionOwner("CLIPBOARD");
        std::vector<std::string> arguments{"xclip", "-selection", "clipboard", "-quiet"};
        if (!type.empty())
            arguments.insert(arguments.end(), {"-t", type});
        arguments.push_back(path);
        clipboardPrograms.push_back(session->start(arguments, false, session->logFile()));
        ASSERT_TRUE(eventually([&] {
            const xcb_window_t owner = probe->selectionOwner("CLIPBOARD");
            return owner != XCB_NONE && owner != before;
        }));
    }

    // The clipboard's text as another program reads it.
    std::string clipboardText()
    {
        const std::string path = session->home() + "/read-" + std::to_string(++reads);
        auto reader = session->start({"xclip", "-o", "-selection", "clipboard"}, false, path);
        EXPECT_TRUE(eventually([&] { return !reader->isRunning(); }));
        reader->stop();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The text shapes' "text" members as the scene's JSON writes them.
    std::vector<std::string> texts()
    {
        std::vector<std::string> found;
        for (const std::string &shape : shapes()) {
            if (shape.find("\"kind\":\"text\"") == std::string::npos)
                continue;
            const size_t start = shape.find("\"text\":\"") + 8;
            found.push_back(shape.substr(start, shape.find('"', start) - start));
        }
        return found;
    }

    std::vector<std::unique_ptr<ChildProcess>> clipboardPrograms;
    int reads = 0;
};

TEST_F(CanvasTextTest, typedLinesEndWithEscape)
{
    beginBox(200, 150);
    probe->typeText("Hello");
    keys({textKeys::returnKey});
    probe->typeText("World");
    keys({keysym::escape});
    EXPECT_TRUE(eventually([&] { return texts() == std::vector<std::string>{"Hello\\nWorld"}; })) << scene();
}

TEST_F(CanvasTextTest, pastedTextBecomesABoxAtThePointer)
{
    struct Offer {
        const char *name;
        std::string bytes;
        std::string type;
        std::string expected;
    };
    const Offer offers[] = {
        {"plain text", "a\tb\r\nc", "", "a    b\\nc"},
        {"RTF", "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 a\\tab b\\par c}", "text/rtf", "a    b\\nc"},
        {"an emoji", "sun \xE2\x98\x80\xEF\xB8\x8F", "", "sun \xE2\x98\x80\xEF\xB8\x8F"},
    };
    double y = 100;
    for (const Offer &each : offers) {
        SCOPED_TRACE(each.name);
        offer(each.bytes, each.type);
        const auto [gx, gy] = screenPoint(150, y);
        probe->moveTo(gx, gy);
        const size_t before = texts().size();
        keys({keysym::control, 'v'});
        ASSERT_TRUE(eventually([&] { return texts().size() == before + 1; })) << scene();
        EXPECT_EQ(texts().back(), each.expected);
        EXPECT_NEAR(number(shapes().back(), "x"), 150, 2);
        y += 120;
    }

    // Copied files are no text: nothing is pasted.
    offer("file:///etc/hostname\r\n", "text/uri-list");
    const std::vector<std::string> before = texts();
    keys({keysym::control, 'v'});
    // Keys are handled in order: once the arrow tool is chosen, the paste has had its turn.
    keys({'a'});
    ASSERT_TRUE(eventually([&] { return tool() == 1; }));
    EXPECT_EQ(texts(), before);
}

TEST_F(CanvasTextTest, copiedAndCutTextReachOtherPrograms)
{
    beginBox(200, 150);
    probe->typeText("Copy me");
    ASSERT_TRUE(eventually([&] { return texts() == std::vector<std::string>{"Copy me"}; }));
    keys({keysym::shift, textKeys::home});
    keys({keysym::control, 'c'});
    EXPECT_TRUE(eventually([&] { return clipboardText() == "Copy me"; }));
    expectLine("log [copy] selected text (editing=true)");

    offer("something else");
    keys({keysym::shift, textKeys::home});
    keys({keysym::control, 'x'});
    EXPECT_TRUE(eventually([&] { return clipboardText() == "Copy me"; }));
    EXPECT_TRUE(eventually([&] { return texts() == std::vector<std::string>{""}; })) << scene();
    // The emptied box goes when the edit ends.
    keys({keysym::escape});
    EXPECT_TRUE(eventually([&] { return texts().empty(); })) << scene();
}

TEST_F(CanvasTextTest, aClickOnAControlKeepsTheEditAndAnotherProgramCommitsIt)
{
    driver->writeLine("button");
    std::istringstream at(expectLine("button "));
    int bx = 0;
    int by = 0;
    at >> bx >> by;
    beginBox(200, 150);
    probe->typeText("Start");
    ASSERT_TRUE(eventually([&] { return texts() == std::vector<std::string>{"Start"}; }));

    probe->click(bx, by);
    expectLine("log [text] focus left the canvas mid-edit on MouseFocusReason \xE2\x86\x92 kept");
    probe->typeText("more");
    EXPECT_TRUE(eventually([&] { return texts() == std::vector<std::string>{"Startmore"}; })) << scene();

    const xcb_window_t other = probe->createWindow("another program", {900, 600, 200, 120});
    ASSERT_TRUE(eventually([&] { return probe->isViewable(other); }));
    const ScreenRect rect = probe->geometry(other);
    probe->click(rect.x + rect.width / 2, rect.y + rect.height / 2);
    const std::string committed = expectLine("log [text] focus left the canvas mid-edit on ");
    EXPECT_NE(committed.find("\xE2\x86\x92 committed"), std::string::npos) << committed;
    EXPECT_EQ(texts(), std::vector<std::string>{"Startmore"});
}

}
