// The colour chip and its palette: picks apply then record and close, a click on the open chip closes it
// without picking, the eyedropper through a sampler double, and the colour dialog opened beside the window
// that was active when the palette opened.
#include "ColorChip.h"
#include "ColorControl.h"
#include "ColorPalette.h"
#include "ColorPanelLink.h"
#include "Popover.h"
#include "RedactOptions.h"
#include "ToolbarTesting.h"

#include "platform/ManualClock.h"

#include "TestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <gtest/gtest.h>

namespace {

// Follows a colour from a click on the chip, through the palette in its popover, to the callbacks
// that RecordingTools notes and the recent list that ToolState keeps. Applied and recorded colours
// are checked apart, since a swatch is applied but not recorded while a colour such as custom is
// both. The sampler double holds each eyedropper request until the test answers it, so the state
// between asking and answering can be seen. The colour dialog is reached through the fixture's
// link, which is closed after each test.
const ToolColor custom{12, 34, 56, 255};
const ToolColor swatch = ToolState::swatches[5];

class ColorChipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // A fixed answer keeps the link independent of the real mouse during the run.
        link.setMouseIsDown([] { return false; });
    }
    // Runs while the members still exist, so the link can be used here. The active window is
    // application state and would leak into the next test.
    void TearDown() override
    {
        link.close();
        link.dialog()->hide();
        QApplication::setActiveWindow(nullptr);
    }

    // The click toggles, so call this only while the palette is closed. A palette that fails to
    // open is reported and gives null, which callers that use the result must check.
    ColorPalette *openPalette(ColorChip *chip)
    {
        click(chip);
        EXPECT_TRUE(chip->isPaletteOpen());
        return chip->isPaletteOpen() ? qobject_cast<ColorPalette *>(chip->palette().popover()->content()) : nullptr;
    }

    RecordingTools recording;
    // An alias into recording, which therefore has to be declared first.
    ToolState &tools = recording.tools;
    vantle::platform::ManualClock clock;
    ColorPanelLink link{clock};
    SamplerDouble sampler;
};

}

TEST_F(ColorChipTest, aPickAppliesThenRecordsAndCloses)
{
    ColorControl control(tools, link, &sampler);
    control.show();
    std::vector<QList<ToolColor>> recentsWhenApplied;
    // Replaces the callback that RecordingTools installed, so it has to fill allColors itself; the
    // extra snapshot shows what the recent list held at the moment of applying.
    tools.applyAllColors = [&](ToolColor color) {
        recording.allColors.push_back(color);
        recentsWhenApplied.push_back(tools.recentColors());
    };

    ColorPalette *palette = openPalette(control.chip());
    ASSERT_NE(palette, nullptr);
    click(palette->swatchButtons().at(5));
    EXPECT_FALSE(control.chip()->isPaletteOpen());
    EXPECT_EQ(recording.allColors, std::vector<ToolColor>{swatch});
    // A swatch colour is never recorded.
    EXPECT_TRUE(tools.recentColors().isEmpty());

    tools.recordRecentColor(custom);
    tools.recordRecentColor(ToolColor{1, 2, 3, 255});
    palette = openPalette(control.chip());
    ASSERT_EQ(palette->recentButtons().size(), size_t(2));
    EXPECT_EQ(palette->emptySlots().size(), size_t(2));
    // The newest colour comes first: index 0 is 1, 2, 3 and index 1 is custom, so this picks the
    // older one and the reordering becomes visible.
    click(palette->recentButtons().at(1));
    EXPECT_EQ(recording.allColors.back(), custom);
    // Applied first, recorded after: the list moved the colour to the front only then.
    EXPECT_EQ(recentsWhenApplied.back().front(), (ToolColor{1, 2, 3, 255}));
    EXPECT_EQ(tools.recentColors().front(), custom);
}

TEST_F(ColorChipTest, aClickOnTheOpenChipClosesItWithoutPicking)
{
    ColorControl control(tools, link, &sampler);
    control.show();
    ColorChip *chip = control.chip();

    openPalette(chip);
    Popover *popover = chip->palette().popover();
    // The popup gets the press outside it; it closes and keeps the press from reaching the chip.
    pressAt(popover, chip->mapToGlobal(chip->rect().center()));
    EXPECT_FALSE(chip->isPaletteOpen());
    // Qt can replay the press that closes a popup to the widget beneath it; here that would be the
    // chip, which would open the palette again.
    EXPECT_TRUE(popover->testAttribute(Qt::WA_NoMouseReplay));

    openPalette(chip);
    // This click goes straight to the chip, past the popup, and must also close the palette.
    click(chip);
    EXPECT_FALSE(chip->isPaletteOpen());
    EXPECT_TRUE(recording.allColors.empty());
}

TEST_F(ColorChipTest, theEyedropperAppliesThenRecordsAndCancelDoesNothing)
{
    ColorControl control(tools, link, &sampler);
    control.show();
    struct Row {
        const char *name;
        std::optional<QColor> sampled;
        std::vector<ToolColor> applied;
        QList<ToolColor> recents;
    } rows[] = {
        {"cancelled", std::nullopt, {}, {}},
        {"invalid colour", QColor(), {}, {}},
        {"swatch colour", QColor(swatch.r, swatch.g, swatch.b), {swatch}, {}},
        {"custom colour, alpha dropped", QColor(12, 34, 56, 90), {custom}, {custom}},
    };
    // The recent colours are not reset between rows, so the order matters: the row that records
    // custom has to come last.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        recording.allColors.clear();
        ColorPalette *palette = openPalette(control.chip());
        ASSERT_NE(palette, nullptr);
        click(palette->eyedropperButton());
        EXPECT_FALSE(control.chip()->isPaletteOpen());
        ASSERT_EQ(sampler.pending.size(), size_t(1));
        // The callback is moved out before the queue is cleared, since clearing would destroy it
        // unanswered.
        auto answer = std::move(sampler.pending.front());
        sampler.pending.clear();
        answer(row.sampled);
        EXPECT_EQ(recording.allColors, row.applied);
        EXPECT_EQ(tools.recentColors(), row.recents);
        EXPECT_FALSE(control.chip()->isPaletteOpen());
    }
}

TEST_F(ColorChipTest, theColourDialogOpensWithTheStoredWindowOrWithNone)
{
    QWidget editor;
    QWidget other;
    ColorControl control(tools, link, &sampler, &editor);
    editor.show();

    QApplication::setActiveWindow(&editor);
    ColorPalette *palette = openPalette(control.chip());
    // Another window is active by the time the dialog is asked for; the link must still get the
    // editor, which was stored when the palette opened.
    QApplication::setActiveWindow(&other);
    click(palette->panelButton());
    EXPECT_FALSE(control.chip()->isPaletteOpen());
    EXPECT_TRUE(link.isLinked());
    EXPECT_EQ(link.linkedParent(), &editor);
    EXPECT_EQ(control.chip()->ownerWindow(), &editor);
    // The dialog shows the chip's colour; colours set there reach the chip's owner.
    EXPECT_EQ(link.dialog()->currentColor(), QColor(0, 213, 190));
    link.dialog()->setCurrentColor(QColor(12, 34, 56));
    EXPECT_EQ(recording.allColors, std::vector<ToolColor>{custom});
    link.close();

    // With no active window at opening there is nothing to store, and the dialog must still open,
    // without a parent.
    QApplication::setActiveWindow(nullptr);
    palette = openPalette(control.chip());
    click(palette->panelButton());
    EXPECT_TRUE(link.isLinked());
    EXPECT_EQ(link.linkedParent(), nullptr);
}

TEST_F(ColorChipTest, openingRereadsTheStoredRecentColors)
{
    ColorControl control(tools, link, &sampler);
    control.show();
    // Writes to the store behind the tools' back, so only a fresh read on opening can bring the
    // colour into the palette.
    AppSettings::saveRecentColors({custom}, recording.store);
    ColorPalette *palette = openPalette(control.chip());
    EXPECT_EQ(palette->recentButtons().size(), size_t(1));
    // Closed first, because the next openPalette clicks the chip and would otherwise only close
    // it.
    control.chip()->palette().close();

    // An undecodable list shows four empty slots.
    recording.store.setData(QStringLiteral("editor.recentColors"), QByteArray("{not json"));
    palette = openPalette(control.chip());
    EXPECT_TRUE(palette->recentButtons().empty());
    EXPECT_EQ(palette->emptySlots().size(), size_t(ColorPalette::recentSlots));
}

TEST_F(ColorChipTest, aChipThatLeavesTheBarClosesItsPalette)
{
    RedactOptions options(tools, link, &sampler);
    tools.setRedactBox(true);
    options.show();
    ColorChip *chip = options.boxColorChip();
    EXPECT_TRUE(chip->keyHint().isEmpty());
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Box color"));
    openPalette(chip);
    // Turning the box off hides the chip while its palette is open; the palette has to close with
    // it and not float without an owner.
    tools.setRedactBox(false);
    EXPECT_TRUE(chip->isHidden());
    EXPECT_FALSE(chip->isPaletteOpen());

    tools.setRedactBox(true);
    ColorPalette *palette = openPalette(chip);
    click(palette->swatchButtons().at(3));
    // This chip has its own route: the pick reaches the redact colours and must leave the general
    // colour callback untouched.
    EXPECT_EQ(recording.redactColors, std::vector<ToolColor>{ToolState::swatches[3]});
    EXPECT_TRUE(recording.allColors.empty());
}
