// The kit's colours: every palette colour as the packed word the view renderer takes, the rounding of the packing,
// and the choice of palette from the desktop's window background.
#include "BlueprintPalette.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace {

struct WordCase {
    const char *field;
    BPColor BlueprintPalette::*colour;
    std::uint32_t dark;
    std::uint32_t light;
};

const WordCase wordCases[] = {
    {"chrome", &BlueprintPalette::chrome, 0xFF0F1E33, 0xFFE7EDF5},
    {"bar", &BlueprintPalette::bar, 0xFF0B1729, 0xFFD2E0EF},
    {"panel", &BlueprintPalette::panel, 0xFF142640, 0xFFFFFFFF},
    {"line", &BlueprintPalette::line, 0x2E4FD1FF, 0x330F4878},          // 0.18 → 46, 0.2 → 51
    {"txt", &BlueprintPalette::txt, 0xFFDCE9F5, 0xFF0E2138},
    {"txt2", &BlueprintPalette::txt2, 0xFF7F98B3, 0xFF55708E},
    {"acc", &BlueprintPalette::acc, 0xFF4FD1FF, 0xFF0E76B0},
    {"accInk", &BlueprintPalette::accInk, 0xFF04202E, 0xFFFFFFFF},
    {"pb1", &BlueprintPalette::pb1, 0xFF10203A, 0xFFE4EDF7},
    {"pb2", &BlueprintPalette::pb2, 0xFF081426, 0xFFCBDAEB},
    {"gridMinor", &BlueprintPalette::gridMinor, 0x144FD1FF, 0x0F0F4878}, // 0.08 → 20.4 → 20, 0.06 → 15.3 → 15
    {"gridMajor", &BlueprintPalette::gridMajor, 0x294FD1FF, 0x1C0F4878}, // 0.16 → 40.8 → 41, 0.11 → 28.05 → 28
    {"warn", &BlueprintPalette::warn, 0xFFE8A33D, 0xFFC2410C},
};

QPalette withWindow(QColor window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

}

TEST(BlueprintPalette, everyColourPacksToTheTableWord)
{
    for (const auto &row : wordCases) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ((BlueprintPalette::dark().*row.colour).argb(), row.dark);
        EXPECT_EQ((BlueprintPalette::light().*row.colour).argb(), row.light);
    }
}

TEST(BlueprintPalette, knowsWhichIsDark)
{
    EXPECT_TRUE(BlueprintPalette::dark().isDark);
    EXPECT_FALSE(BlueprintPalette::light().isDark);
}

TEST(BPColor, packsAlphaHighAndBlueLowRoundingHalvesUp)
{
    EXPECT_EQ((BPColor{1, 0.5, 0, 1}.argb()), 0xFFFF8000u);
    EXPECT_EQ(BPColor::clear().argb(), 0u);
    EXPECT_EQ((BPColor{0, 0, 1, 0}.argb()), 0x000000FFu);
}

TEST(BPColor, convertsWithItsOwnOrAGivenOpacity)
{
    const BPColor line = BlueprintPalette::dark().line;
    EXPECT_EQ(line.toQColor().rgba(), QColor(79, 209, 255, 46).rgba());
    EXPECT_EQ(line.withOpacity(1).rgba(), QColor(79, 209, 255).rgba());
}

TEST(BlueprintPalette, followsTheLightnessOfTheWindowBackground)
{
    struct {
        const char *name;
        QColor window;
        bool dark;
    } cases[] = {
        {"black", Qt::black, true},
        {"dark grey of a dark theme", QColor(0x35, 0x35, 0x35), true},
        {"white", Qt::white, false},
        {"light grey of a light theme", QColor(0xEF, 0xEF, 0xEF), false},
        {"middle grey counts as light", QColor(128, 128, 128), false},
        {"dark blue", QColor(15, 30, 51), true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BlueprintPalette::forAppearance(withWindow(row.window)).isDark, row.dark);
    }
}
