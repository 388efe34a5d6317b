// The tool model: initial state, signals on real changes only, recent colours, the colour ring, stepping through
// stroke widths, font sizes and families, and the tool keys.
#include "AppSettings.h"
#include "ToolState.h"

#include "platform/MemorySettingsStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using vantle::platform::MemorySettingsStore;

namespace {

constexpr ToolColor rgb(quint8 r, quint8 g, quint8 b, quint8 a = 255)
{
    return {r, g, b, a};
}

struct RecentCase {
    const char *name;
    ToolColor added;
    QList<ToolColor> before;
    QList<ToolColor> after;
};

const RecentCase recentCases[] = {
    // A swatch colour, whatever its alpha, leaves the list as it is.
    {"swatch", rgb(0x00, 0xD5, 0xBE, 12), {rgb(1, 2, 3)}, {rgb(1, 2, 3)}},
    // The new colour goes first, opaque, and an entry of the same red, green and blue leaves its place.
    {"moves to front", rgb(10, 20, 30, 128),
     {rgb(40, 50, 60), rgb(10, 20, 30), rgb(1, 2, 3), rgb(4, 5, 6)},
     {rgb(10, 20, 30), rgb(40, 50, 60), rgb(1, 2, 3), rgb(4, 5, 6)}},
    // A fifth colour drops the oldest.
    {"cap of four", rgb(7, 7, 7),
     {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3), rgb(4, 4, 4)},
     {rgb(7, 7, 7), rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3)}},
    // Into an empty list.
    {"first", rgb(9, 8, 7, 0), {}, {rgb(9, 8, 7)}},
};

struct StrokeCase {
    float from;
    int step;
    float to;
};

const StrokeCase strokeCases[] = {
    {11, 1, 2},   // wraps forward
    {2, -1, 11},  // wraps backward
    {4, 1, 7},    // ordinary step
    {2, 6, 7},    // steps of more than one preset wrap too
    {5, 1, 2},    // a width that is no preset starts at the first going forward...
    {5, -1, 11},  // ...and at the last going backward
    {5, 0, 11},   // a zero step counts as backward
};

struct FontSizeCase {
    int from;
    int step;
    int to;
};

const FontSizeCase fontSizeCases[] = {
    {96, 1, 18},  // wraps forward
    {18, -1, 96}, // wraps backward
    {36, 2, 72},  // two stops
    {52, 0, 52},  // a stop with a zero step stays
    {20, 1, 18},  // not a stop, forward
    {20, 0, 96},  // not a stop, zero step
    {20, -1, 96}, // not a stop, backward
};

class ToolStateTest : public ::testing::Test {
protected:
    MemorySettingsStore store;
};

}

TEST_F(ToolStateTest, startsWithThePublishedInitialValues)
{
    ToolState state(store);

    EXPECT_EQ(state.tool(), VantleToolNone);
    EXPECT_FALSE(state.isCropping());
    EXPECT_FALSE(state.isTextEditing());
    EXPECT_EQ(state.styleKind(), ToolState::StyleKind::Text);
    EXPECT_EQ(state.color(), rgb(0, 213, 190));
    EXPECT_EQ(state.textColor(), rgb(255, 255, 255));
    EXPECT_EQ(state.shapeColor(), rgb(0, 213, 190));
    EXPECT_EQ(state.colorUIVariant(), ToolState::ColorUIVariant::Global);
    EXPECT_EQ(state.strokeWidth(), 8);
    EXPECT_EQ(state.fontSize(), 52);
    EXPECT_EQ(state.fontFamily(), "Helvetica Neue");
    EXPECT_EQ(state.textAlign(), TextAlign::Left);
    EXPECT_FALSE(state.fill());
    EXPECT_FALSE(state.redactBox());
    EXPECT_EQ(state.redactColor(), rgb(0, 0, 0));
    EXPECT_TRUE(state.recentColors().isEmpty());
    EXPECT_FALSE(state.hasUnsavedEdits());
    EXPECT_FALSE(state.showsStrokeWidth());
    EXPECT_FALSE(state.apply);
    EXPECT_FALSE(state.requestExport);
    EXPECT_FALSE(state.saveBeforeClose);
}

TEST_F(ToolStateTest, loadsRecentColoursFromItsStore)
{
    AppSettings::saveRecentColors({rgb(1, 2, 3), rgb(4, 5, 6)}, store);
    ToolState state(store);
    EXPECT_EQ(state.recentColors(), (QList<ToolColor>{rgb(1, 2, 3), rgb(4, 5, 6)}));
}

TEST_F(ToolStateTest, publishedFieldsSignalOnlyRealChanges)
{
    ToolState state(store);
    QSignalSpy colorChanges(&state, &ToolState::colorChanged);
    QSignalSpy widthChanges(&state, &ToolState::strokeWidthChanged);

    state.setColor(rgb(0, 213, 190));
    state.setColor(rgb(0, 213, 190, 254));
    state.setStrokeWidth(8);
    state.setStrokeWidth(9);

    EXPECT_EQ(colorChanges.count(), 1);
    EXPECT_EQ(widthChanges.count(), 1);
}

TEST_F(ToolStateTest, strokeWidthShowsForStrokedStylesNotDrawnFilled)
{
    ToolState state(store);
    QSignalSpy shows(&state, &ToolState::showsStrokeWidthChanged);

    state.setStyleKind(ToolState::StyleKind::Stroked);
    EXPECT_TRUE(state.showsStrokeWidth());
    state.setFillHidesWidth(true);
    EXPECT_FALSE(state.showsStrokeWidth());
    state.setStyleKind(ToolState::StyleKind::Highlight);
    EXPECT_FALSE(state.showsStrokeWidth());

    EXPECT_EQ(shows.count(), 2);
}

TEST_F(ToolStateTest, engineStyleKindNumbersBeyondTheKnownOnesAreOther)
{
    EXPECT_EQ(ToolState::styleKindFromEngine(1), ToolState::StyleKind::Text);
    EXPECT_EQ(ToolState::styleKindFromEngine(4), ToolState::StyleKind::Redaction);
    EXPECT_EQ(ToolState::styleKindFromEngine(5), ToolState::StyleKind::Other);
    EXPECT_EQ(ToolState::styleKindFromEngine(-1), ToolState::StyleKind::Other);
}

TEST(ToolStateRecentColors, addingAColour)
{
    for (const RecentCase &row : recentCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolState::recentColorsAdding(row.added, row.before), row.after);
    }
}

TEST_F(ToolStateTest, recordingAColourStoresAndPublishesIt)
{
    ToolState state(store);
    QSignalSpy changes(&state, &ToolState::recentColorsChanged);

    state.recordRecentColor(rgb(10, 20, 30, 40));

    EXPECT_EQ(state.recentColors(), QList<ToolColor>{rgb(10, 20, 30)});
    EXPECT_EQ(AppSettings::loadRecentColors(store), QList<ToolColor>{rgb(10, 20, 30)});
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ToolStateTest, recordingASwatchStoresTheUnchangedListWithoutSignalling)
{
    ToolState state(store);
    QSignalSpy changes(&state, &ToolState::recentColorsChanged);

    state.recordRecentColor(ToolState::swatches[5]);

    EXPECT_TRUE(store.contains("editor.recentColors")) << "saved also when equal to the loaded list";
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(ToolStateTest, recordingStartsFromTheStoredListNotThePublishedOne)
{
    ToolState state(store);
    ToolState otherWindow(store);
    otherWindow.recordRecentColor(rgb(1, 1, 1));

    state.recordRecentColor(rgb(2, 2, 2));

    EXPECT_EQ(state.recentColors(), (QList<ToolColor>{rgb(2, 2, 2), rgb(1, 1, 1)}));
}

TEST_F(ToolStateTest, reloadPublishesAListChangedElsewhere)
{
    ToolState state(store);
    QSignalSpy changes(&state, &ToolState::recentColorsChanged);

    state.reloadRecentColors();
    EXPECT_EQ(changes.count(), 0);

    AppSettings::saveRecentColors({rgb(3, 3, 3)}, store);
    state.reloadRecentColors();
    EXPECT_EQ(state.recentColors(), QList<ToolColor>{rgb(3, 3, 3)});
    EXPECT_EQ(changes.count(), 1);
}

TEST(ToolStateColorRing, swatchesThenRecentColoursNotYetInIt)
{
    const QList<ToolColor> ring = ToolState::colorRing({rgb(1, 2, 3), rgb(1, 2, 3, 7), rgb(0xFF, 0x3B, 0x30, 9),
                                                        rgb(4, 5, 6)});

    ASSERT_EQ(ring.size(), 14);
    EXPECT_TRUE(std::equal(ToolState::swatches.begin(), ToolState::swatches.end(), ring.begin()));
    EXPECT_EQ(ring[12], rgb(1, 2, 3));
    EXPECT_EQ(ring[13], rgb(4, 5, 6));
    EXPECT_EQ(ToolState::colorRing({}).size(), 12);
}

TEST(ToolStateStepping, strokeWidth)
{
    for (const StrokeCase &row : strokeCases) {
        SCOPED_TRACE(testing::Message() << row.from << " step " << row.step);
        EXPECT_EQ(ToolState::nextStrokeWidth(row.from, row.step), row.to);
    }
}

TEST(ToolStateStepping, fontSize)
{
    for (const FontSizeCase &row : fontSizeCases) {
        SCOPED_TRACE(testing::Message() << row.from << " step " << row.step);
        EXPECT_EQ(ToolState::nextFontSize(row.from, row.step), row.to);
    }
}

TEST(ToolStateStepping, fontFamily)
{
    struct Case {
        const char *name;
        QString from;
        int step;
        QString to;
    } cases[] = {
        {"wraps forward to the default font", "Marker Felt", 1, QString()},
        {"wraps backward from the default font", QString(), -1, "Marker Felt"},
        {"ordinary step", "Helvetica Neue", 1, "Avenir Next"},
        {"a whole ring round", "Georgia", 12, "Georgia"},
        {"unknown family forward", "Nimbus Sans", 1, QString()},
        {"unknown family backward", "Nimbus Sans", -1, "Marker Felt"},
        {"unknown family with zero step", "Nimbus Sans", 0, "Marker Felt"},
        {"comparison is exact", "helvetica neue", 1, QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolState::nextFontFamily(row.from, row.step), row.to);
    }
}

TEST(ToolStateTables, fixedTables)
{
    EXPECT_EQ(ToolState::fontRing().size(), 12);
    EXPECT_TRUE(ToolState::fontRing().first().isEmpty());
    EXPECT_EQ(ToolState::swatches[4], ToolColor::fromRgba(0x00D5BEFF));
    EXPECT_EQ(ToolState::strokePresets[3].widthPoints, 11);
    EXPECT_STREQ(ToolState::strokePresets[3].label, "Extra Large");
}

TEST(ToolStateTables, keyLetters)
{
    struct Case {
        VantleTool tool;
        std::optional<QString> letter;
    } cases[] = {
        {VantleToolText, "T"}, {VantleToolArrow, "A"},     {VantleToolLine, "L"},
        {VantleToolPen, "P"},  {VantleToolRectangle, "R"}, {VantleToolEllipse, "O"},
        {VantleToolRedact, "B"}, {VantleToolHighlight, std::nullopt}, {VantleToolNone, std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.tool);
        EXPECT_EQ(ToolState::keyLetter(row.tool), row.letter);
    }
    EXPECT_EQ(ToolState::toolForKey('o'), VantleToolEllipse);
    EXPECT_FALSE(ToolState::toolForKey('h'));
}
