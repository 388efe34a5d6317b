// The editor's colours in the real program, driven with keys and the mouse and checked by the screen's pixels:
// the I key and the palette's eyedropper each take the colour of another program's window under a click, which
// the colour chip then shows and a new rectangle is drawn in; Shift+I on the canvas and the palette's "other
// colours" bring up one and the same colour dialog, showing the colour of whoever opened it last.
#include "PatternColour.h"
#include "ProgramSession.h"

#include <QJsonObject>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

using std::chrono_literals::operator""s;

namespace {

const std::string samplerTitle = "Eyedropper";
const std::string colourDialogTitle = "Colors";
// Palette swatches the test finds the palette's cells by: magenta in the first column and blue violet in the
// second, both in the second row; green is the swatch the test picks.
constexpr uint32_t magenta = 0xFF00FF;
constexpr uint32_t blueViolet = 0x8A2BE2;
constexpr uint32_t green = 0x34C759;
// The tool's colour on a first start, one of the swatches.
constexpr uint32_t firstStartColour = 0x00D5BE;
// From a swatch's centre in the palette's second row to the centre of the tool button below it in its column:
// half a cell, the row spacing, the hairline, the row spacing, half a cell.
constexpr int swatchToToolButton = 11 + 8 + 1 + 8 + 11;

bool near(uint32_t colour, uint32_t expected, int tolerance)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int(colour >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

struct Point {
    int x = 0;
    int y = 0;
};

class EditorColourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<ProgramSession>(VANTLE_PROGRAM);
        desktop->writeSettings(ProgramSession::setUpUser());
        desktop->writeSettings(QJsonObject{{"onboarding.editorCoachSeen", true}});
        // Another program's window in the screen's bottom right, clear of the white window the capture is taken
        // from; the editor may come to cover part of it.
        pattern = desktop->waitForNewWindow(
            [&] {
                patternProcess = &desktop->startOther({PATTERN_WINDOW, "1040", "560", "220", "220", "0"});
            },
            "Pattern Window");
        ASSERT_TRUE(patternProcess->readLine(ProgramSession::deadline)) << "the pattern window never painted";
        editor = desktop->captureTheWhiteWindow();
    }

    void TearDown() override
    {
        EXPECT_TRUE(desktop->stopAll()) << "a process of the program or the desktop was left running";
    }

    X11Probe &probe() { return desktop->probe(); }

    // Points of the pattern window that the screen shows as the window paints them, each of another colour:
    // what the eyedropper must give back there.
    std::vector<Point> visiblePatternPoints()
    {
        const ScreenRect client = probe().geometry(pattern);
        std::vector<Point> points;
        for (int y = client.y + 20; y < client.bottom() - 10; y += 40) {
            for (int x = client.x + 20; x < client.right() - 10; x += 40) {
                if (probe().pixel(x, y) == (patternColour(x - client.x, y - client.y) & 0xFFFFFF))
                    points.push_back({x, y});
            }
        }
        return points;
    }

    // The centre of the pixels of exactly that colour within the rectangle; nothing when there are fewer than
    // `least`.
    std::optional<Point> centreOf(uint32_t colour, const ScreenRect &area, int least = 20)
    {
        const std::vector<uint32_t> pixels = desktop->screenPixels(area);
        long sumX = 0, sumY = 0, count = 0;
        for (size_t index = 0; index < pixels.size(); ++index) {
            if (pixels[index] != colour)
                continue;
            sumX += long(index % size_t(area.width));
            sumY += long(index / size_t(area.width));
            ++count;
        }
        if (count < least)
            return std::nullopt;
        return Point{area.x + int(sumX / count), area.y + int(sumY / count)};
    }

    // The editor's top bars (the menu bar and the toolbar), where the colour chip shows the tool's colour.
    ScreenRect topBars()
    {
        ScreenRect bars = probe().geometry(editor);
        bars.height = 110;
        return bars;
    }

    // The colour chip, found by the colour it shows, once it shows that colour.
    Point chipShowing(uint32_t colour)
    {
        std::optional<Point> chip;
        if (!probe().waitUntil([&] { return (chip = centreOf(colour, topBars(), 40)).has_value(); },
                               ProgramSession::deadline))
            throw std::runtime_error("the colour chip never showed the colour");
        return *chip;
    }

    bool samplerShown()
    {
        const auto sampler = probe().findWindow(samplerTitle);
        return sampler && probe().isViewable(*sampler);
    }

    // Clicks the point once the eyedropper's frozen screen is up; true once the eyedropper has gone again.
    bool pickWithTheEyedropper(const Point &at)
    {
        if (!probe().waitUntil([&] { return samplerShown(); }, ProgramSession::deadline))
            return false;
        probe().click(at.x, at.y);
        return probe().waitUntil([&] { return !samplerShown(); }, ProgramSession::deadline);
    }

    // The palette the chip opens: its popup window, once it is up.
    ScreenRect openPalette(const Point &chip)
    {
        std::vector<xcb_window_t> popups;
        const bool opened = probe().waitUntil(
            [&] {
                probe().click(chip.x, chip.y);
                return probe().waitUntil([&] { return !(popups = desktop->openMenus()).empty(); }, 3s);
            },
            ProgramSession::deadline);
        if (!opened)
            throw std::runtime_error("the colour chip opened no palette");
        const ScreenRect palette = probe().geometry(popups.back());
        // Its swatches are painted a moment after it maps.
        if (!probe().waitUntil([&] { return centreOf(magenta, palette).has_value(); }, ProgramSession::deadline))
            throw std::runtime_error("the palette shows no swatches");
        return palette;
    }

    // The tool button (eyedropper, or "other colours") below a swatch of the palette's second row.
    Point toolButtonBelow(uint32_t swatch, const ScreenRect &palette)
    {
        const Point centre = *centreOf(swatch, palette);
        return Point{centre.x, centre.y + swatchToToolButton};
    }

    // Presses the key on the editor once; the window it brings up must come.
    void pressUntilShown(const std::vector<unsigned> &keys, const std::function<bool()> &shown)
    {
        probe().pressKeys(keys);
        if (!probe().waitUntil(shown, ProgramSession::deadline))
            throw std::runtime_error("the key brought nothing up");
    }

    // Draws a rectangle with the R tool over the capture's middle; true once the screen shows it in the colour.
    bool drawsInColour(uint32_t colour)
    {
        const ScreenRect window = probe().geometry(editor);
        const Point middle{window.x + window.width / 2, window.y + window.height / 2};
        probe().pressKeys({XK_r});
        desktop->handDrag(middle.x - 120, middle.y - 60, middle.x + 120, middle.y + 60);
        const ScreenRect around{middle.x - 140, middle.y - 80, 280, 160};
        return probe().waitUntil(
            [&] {
                const std::vector<uint32_t> pixels = desktop->screenPixels(around);
                return std::count_if(pixels.begin(), pixels.end(),
                                     [&](uint32_t pixel) { return near(pixel, colour, 2); }) > 200;
            },
            ProgramSession::deadline);
    }

    std::vector<xcb_window_t> viewableColourDialogs()
    {
        std::vector<xcb_window_t> shown;
        for (const xcb_window_t window : probe().findWindows(colourDialogTitle)) {
            if (probe().isViewable(window))
                shown.push_back(window);
        }
        return shown;
    }

    std::unique_ptr<ProgramSession> desktop;
    ChildProcess *patternProcess = nullptr;
    xcb_window_t pattern = 0;
    xcb_window_t editor = 0;
};

}

TEST_F(EditorColourTest, theIKeyAndThePalettesEyedropperTakeAColourOfAnotherWindow)
{
    const std::vector<Point> points = visiblePatternPoints();
    ASSERT_GE(points.size(), size_t(2)) << "the editor covers the pattern window";
    const Point first = points.front();
    const Point second = points.back();
    const uint32_t firstColour = probe().pixel(first.x, first.y);
    const uint32_t secondColour = probe().pixel(second.x, second.y);
    ASSERT_NE(firstColour, secondColour);

    // The I key on the canvas.
    pressUntilShown({XK_i}, [&] { return samplerShown(); });
    ASSERT_TRUE(pickWithTheEyedropper(first)) << "the eyedropper stayed up after the click";
    const Point chip = chipShowing(firstColour);
    EXPECT_TRUE(drawsInColour(firstColour)) << "a new rectangle is not drawn in the colour taken";

    // The palette's eyedropper.
    const ScreenRect palette = openPalette(chip);
    const Point eyedropper = toolButtonBelow(magenta, palette);
    probe().click(eyedropper.x, eyedropper.y);
    ASSERT_TRUE(pickWithTheEyedropper(second)) << "the palette's eyedropper brought up no eyedropper";
    chipShowing(secondColour);
}

TEST_F(EditorColourTest, shiftIAndThePalettesOtherColoursShowOneColourDialog)
{
    // Shift+I on the canvas: the dialog, showing the tool's colour.
    pressUntilShown({XK_Shift_L, XK_i}, [&] { return !viewableColourDialogs().empty(); });
    const std::vector<xcb_window_t> first = viewableColourDialogs();
    ASSERT_EQ(first.size(), size_t(1));
    const xcb_window_t dialog = first.front();

    // A green swatch from the palette, then the palette's "other colours".
    desktop->activate(editor);
    ScreenRect palette = openPalette(chipShowing(firstStartColour));
    const Point greenSwatch = *centreOf(green, palette);
    probe().click(greenSwatch.x, greenSwatch.y);
    const Point chip = chipShowing(green);
    palette = openPalette(chip);
    const Point otherColours = toolButtonBelow(blueViolet, palette);
    probe().click(otherColours.x, otherColours.y);

    // The same dialog comes to the front, the palette gone, showing green; no other dialog is up.
    const bool fronted = probe().waitUntil(
        [&] {
            return desktop->openMenus().empty() && probe().activeWindow() == dialog &&
                   centreOf(green, probe().geometry(dialog), 100).has_value();
        },
        ProgramSession::deadline);
    EXPECT_TRUE(fronted) << "the palette's colour is not shown by the dialog Shift+I opened, active";
    EXPECT_EQ(viewableColourDialogs(), std::vector<xcb_window_t>{dialog});
}
