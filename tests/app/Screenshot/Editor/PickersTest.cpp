// The toolbar's wells and their popovers: stroke widths and arrowheads, typed and preset text sizes, font
// families, alignments and redaction styles, each through its widgets with a recording tool model.
#include "ColorChip.h"
#include "ColorPanelLink.h"
#include "FontControl.h"
#include "FontFamilies.h"
#include "FontPicker.h"
#include "PickerCell.h"
#include "PickerRow.h"
#include "Popover.h"
#include "RedactOptions.h"
#include "RedactStylePicker.h"
#include "RedactStyleWell.h"
#include "StrokeWidthPicker.h"
#include "StrokeWidthRow.h"
#include "TextAlignControl.h"
#include "TextAlignPicker.h"
#include "TextSizeField.h"
#include "TextSizeParser.h"
#include "TextSizePicker.h"
#include "ToolbarTesting.h"

#include "platform/ManualClock.h"

#include "TestApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Works each well as a user would: a click opens its popover, the test reads or clicks the widgets
// inside, and then checks what reached the tool model or the settings. The model passes picks to
// callbacks that `recording` notes in lists, one entry for each call, so a list compared whole
// also shows that nothing was applied twice. Stroke widths and text sizes are held in pixels but
// offered in points, with the well's point scale as the factor between them. Most picks close the
// popover, so a test opens it again and takes the new content pointer before the next pick.
class PickersTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // Returns null when the popover did not open or when its content is of another type than
    // `Content`. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value, so callers test the pointer themselves.
    template <typename Content>
    Content *open(WellButton *well)
    {
        well->show();
        click(well);
        EXPECT_TRUE(well->isPickerOpen());
        return well->isPickerOpen() ? qobject_cast<Content *>(well->picker().popover()->content()) : nullptr;
    }

    // One mark for each row, in order, so a single comparison shows both that the right row is
    // current and that no other is.
    static std::vector<bool> current(const std::vector<PickerRow *> &rows)
    {
        std::vector<bool> marks;
        for (const PickerRow *row : rows)
            marks.push_back(row->isCurrent());
        return marks;
    }

    // insert() replaces the selection and counts as an edit, so textEdited is emitted, which
    // setText() would not do. Inserting an empty string just deletes the old text.
    static void type(QLineEdit *entry, const QString &text)
    {
        entry->selectAll();
        entry->insert(text);
    }

    // Setting a stroke width, font size, font family or alignment directly on `tools` adds no
    // entry to these lists; only a pick or typed text does. `tools` refers into `recording`, so it
    // has to be declared after it.
    RecordingTools recording;
    ToolState &tools = recording.tools;
};

}

TEST_F(PickersTest, currentStrokePreset)
{
    // Width divided by scale gives the points: 8 / 2 = 4 is Medium, while 9 / 2 = 4.5 matches no
    // preset and gives Custom, which carries 4 points whatever the width. The rows with scale 0
    // show that it does not divide by zero: 0.07 comes out as 7 points, as if the scale were 0.01,
    // and 7 is then far beyond every preset.
    struct Row {
        float width;
        double scale;
        const char *name;
        float points;
    } rows[] = {
        {8, 2, "Medium", 4},   {9, 2, "Custom", 4},      {22, 2, "Extra Large", 11},
        {2, 1, "Small", 2},    {0.07f, 0, "Large", 7},   {7, 0, "Custom", 4},
    };
    for (const Row &row : rows) {
        const StrokeWidthRow::Preset preset = StrokeWidthRow::currentPreset(row.width, row.scale);
        EXPECT_EQ(preset.name, QString::fromUtf8(row.name)) << row.width << " at " << row.scale;
        EXPECT_EQ(preset.points, row.points);
    }
}

TEST_F(PickersTest, widthPicksInPixelsClosingUnlessForAnArrow)
{
    StrokeWidthRow row(tools, recording.settings);
    // At 2 pixels a point, the 8 pixels set next are 4 points, the second cell. The fourth cell's
    // 11 points are sent as 22 pixels, and the first cell's 2 points as 4.
    row.setPointScale(2);
    tools.setStrokeWidth(8);
    auto *picker = open<StrokeWidthPicker>(&row);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->showsArrowheads());
    std::vector<bool> selected;
    for (PickerCell *cell : picker->widthCells())
        selected.push_back(cell->isSelected());
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false, false}));
    click(picker->widthCells().at(3));
    EXPECT_EQ(recording.strokeWidths, std::vector<float>{22});
    EXPECT_FALSE(row.isPickerOpen());

    // For an arrow the popover also offers arrowheads, so a width pick leaves it open and both can
    // be chosen in one visit.
    tools.setWidthIsArrow(true);
    picker = open<StrokeWidthPicker>(&row);
    EXPECT_TRUE(picker->showsArrowheads());
    click(picker->widthCells().at(0));
    EXPECT_EQ(recording.strokeWidths.back(), 4);
    EXPECT_TRUE(row.isPickerOpen());
    click(picker->arrowheadCells().at(2));
    // The arrowhead is kept in the settings, not sent through a tool callback, and the open picker
    // moves its selection to the new cell at once.
    EXPECT_EQ(recording.settings.arrowHeadStyle(), ArrowHeadStyle::StealthSharp);
    EXPECT_TRUE(picker->arrowheadCells().at(2)->isSelected());
    EXPECT_FALSE(picker->arrowheadCells().at(1)->isSelected());
    EXPECT_TRUE(row.isPickerOpen());
    // Neither pick closed the popover, so the test does.
    row.picker().close();
}

TEST_F(PickersTest, withoutACanvasAWidthPickOnlyCloses)
{
    RecordingTools bare(false);
    // With no callback to receive the width, the pick must pass over the call and still close the
    // popover; the model keeps the width it started with, 8.
    bare.tools.applyStrokeWidth = nullptr;
    StrokeWidthRow row(bare.tools, bare.settings);
    row.setPointScale(0);
    auto *picker = open<StrokeWidthPicker>(&row);
    click(picker->widthCells().at(1));
    EXPECT_FALSE(row.isPickerOpen());
    EXPECT_EQ(bare.tools.strokeWidth(), 8);
}

TEST_F(PickersTest, typedSizes)
{
    // Numbers are rounded to whole points, with 12.5 going up to 13, and held between 12 and 200.
    // A comma works as the decimal point, and exponents and hexadecimal are read too. Infinity
    // goes to the limit on its side and nan to 12. Spaces, units and empty text give no size at
    // all, which is different from a size held to the limit.
    const std::pair<const char *, std::optional<int>> rows[] = {
        {"7", 12},      {"250", 200},   {"12.5", 13},   {"17,4", 17},  {"52.6", 53},    {"12.4", 12},
        {"1,5e1", 15},  {"0x10", 16},   {"-3", 12},     {"1e9", 200},  {"inf", 200},    {"-inf", 12},
        {"nan", 12},    {"abc", {}},    {" 5", {}},     {"5 ", {}},    {"", {}},        {"12pt", {}},
    };
    for (const auto &[text, points] : rows)
        EXPECT_EQ(TextSizeParser::points(QString::fromUtf8(text)), points) << '"' << text << '"';
}

TEST_F(PickersTest, sizePickerAppliesWhileTypingAndCommitsOnReturn)
{
    TextSizeField field(tools, true);
    field.setPointScale(2);
    // 104 pixels at scale 2 show as 52 points, which is the fourth preset.
    tools.setFontSize(104);
    EXPECT_EQ(field.shownSize(), 52);
    auto *picker = open<TextSizePicker>(&field);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->entry()->text(), QStringLiteral("52"));
    EXPECT_EQ(current(picker->presetRows()), (std::vector<bool>{false, false, false, true, false, false}));

    // 7 is raised to the minimum of 12 points and applied at once as 24 pixels. The entry still
    // reads 7, since rewriting it now would spoil a longer number being typed, such as 72.
    type(picker->entry(), QStringLiteral("7"));
    EXPECT_EQ(recording.fontSizes, std::vector<float>{24});
    EXPECT_EQ(picker->entry()->text(), QStringLiteral("7"));
    // Return writes the size really in use into the entry, closes the popover and gives the focus
    // back to the canvas. The size was applied while typing, so the list must not grow.
    emit picker->entry()->returnPressed();
    EXPECT_EQ(picker->entry()->text(), QStringLiteral("12"));
    EXPECT_FALSE(field.isPickerOpen());
    EXPECT_EQ(recording.fontSizes, std::vector<float>{24});
    EXPECT_EQ(recording.focusCanvasCalls, 1);

    picker = open<TextSizePicker>(&field);
    click(picker->presetRows().at(1));
    // The second preset is 24 points, sent as 48 pixels.
    EXPECT_EQ(recording.fontSizes.back(), 48);
    EXPECT_FALSE(field.isPickerOpen());
}

TEST_F(PickersTest, textThatDoesNotParseChangesNothing)
{
    TextSizeField field(tools, true);
    // Each text gets a popover of its own, so that closing is tried with it as well: closing
    // commits a typed size, and must commit nothing when the text has no size in it.
    for (const char *text : {"abc", " 5", "5 ", ""}) {
        auto *picker = open<TextSizePicker>(&field);
        type(picker->entry(), QString::fromUtf8(text));
        field.picker().close();
    }
    EXPECT_TRUE(recording.fontSizes.empty());
    EXPECT_EQ(tools.fontSize(), 52);
}

TEST_F(PickersTest, openingAndClosingKeepsASizeBetweenWholePoints)
{
    TextSizeField field(tools, true);
    // The entry shows 52.6 rounded to 53. If closing committed the shown text without an edit,
    // just looking at the picker would change the size to 53.
    tools.setFontSize(52.6f);
    auto *picker = open<TextSizePicker>(&field);
    EXPECT_EQ(picker->entry()->text(), QStringLiteral("53"));
    field.picker().close();
    EXPECT_TRUE(recording.fontSizes.empty());
    EXPECT_EQ(tools.fontSize(), 52.6f);
}

TEST_F(PickersTest, closingWithATypedSizeCommitsIt)
{
    TextSizeField field(tools, true);
    auto *picker = open<TextSizePicker>(&field);
    type(picker->entry(), QStringLiteral("30"));
    // No point scale is set here, and 30 points are applied as 30 pixels. The size goes out while
    // typing, so closing must leave the single entry as it is.
    EXPECT_EQ(recording.fontSizes, std::vector<float>{30});
    field.picker().close();
    EXPECT_EQ(recording.fontSizes, std::vector<float>{30});
    EXPECT_EQ(tools.fontSize(), 30);
}

TEST_F(PickersTest, installedFamilies)
{
    // The bracketed suffix is cut off and the names that are then equal are merged, so the three
    // DejaVu Sans entries become one and seven names become five. Sorting is case-sensitive, which
    // puts "abyssinica" after "Zeta".
    const QStringList database{QStringLiteral("Noto Sans"),      QStringLiteral("abyssinica"),
                               QStringLiteral("DejaVu Sans [Bitstream]"), QStringLiteral("DejaVu Sans [Other]"),
                               QStringLiteral("Zeta"),           QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Cantarell")};
    EXPECT_EQ(FontFamilies::installed(database),
              (QStringList{"Cantarell", "DejaVu Sans", "Noto Sans", "Zeta", "abyssinica"}));
    const QStringList all = FontFamilies::listed(true, [&] { return database; });
    // The empty name stands for the system font and leads the list, making six with the five
    // installed families.
    EXPECT_EQ(all.front(), QString());
    EXPECT_EQ(all.size(), 6);
    EXPECT_EQ(FontFamilies::listed(false, [&] { return database; }), ToolState::fontRing());

    const QStringList ring = ToolState::fontRing();
    // The empty name is searched by the word shown for it, "System", so "sys" finds it. Case is
    // ignored, and an empty search keeps the whole list.
    EXPECT_EQ(FontFamilies::matching(ring, QStringLiteral("sys")), QStringList{QString()});
    EXPECT_EQ(FontFamilies::matching(ring, QStringLiteral("NEUE")), QStringList{QStringLiteral("Helvetica Neue")});
    EXPECT_TRUE(FontFamilies::matching(ring, QStringLiteral("zzz")).isEmpty());
    EXPECT_EQ(FontFamilies::matching(ring, QString()), ring);
}

TEST_F(PickersTest, theEngineNamesTheFaceOfACuratedFamily)
{
    // The alias table binds the curated names to installed faces; an installed family draws as itself.
    EXPECT_EQ(FontFamilies::drawingFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    // Which face stands in for Menlo depends on the fonts installed, so the test asks only for
    // some other name.
    const QString menlo = FontFamilies::drawingFamily(QStringLiteral("Menlo"));
    EXPECT_FALSE(menlo.isEmpty());
    EXPECT_NE(menlo, QStringLiteral("Menlo"));
}

TEST_F(PickersTest, fontPickerChecksTheCurrentFamilyAndKeepsTheSearch)
{
    FontControl control(tools, recording.settings);
    // A fixed source replaces the machine's own fonts, so the full list is the same wherever the
    // test runs.
    control.setFamilySource([] { return QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha")}; });
    tools.setFontFamily(QString());
    EXPECT_EQ(control.shownFamily(), QStringLiteral("System"));
    auto *picker = open<FontPicker>(&control);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->shownFamilies(), ToolState::fontRing());
    EXPECT_TRUE(picker->rows().front()->isCurrent());

    picker->searchField()->setText(QStringLiteral("geo"));
    EXPECT_EQ(picker->shownFamilies(), QStringList{QStringLiteral("Georgia")});
    click(picker->rows().front());
    EXPECT_EQ(recording.fontFamilies, std::vector<QString>{QStringLiteral("Georgia")});
    EXPECT_FALSE(control.isPickerOpen());
    // The search text lives in the control and outlasts the popover, so the next picker opens with
    // it.
    EXPECT_EQ(control.searchText(), QStringLiteral("geo"));

    // A family from the full list shows on the button; the curated list then checks no row.
    recording.settings.setExposeAllFonts(true);
    picker = open<FontPicker>(&control);
    EXPECT_EQ(picker->searchField()->text(), QStringLiteral("geo"));
    // "geo" would filter out both families of the source, so the search is cleared before the full
    // list is checked. Row 0 is then the system font and row 1 Zeta.
    picker->searchField()->clear();
    EXPECT_EQ(picker->shownFamilies(), (QStringList{QString(), QStringLiteral("Zeta"), QStringLiteral("alpha")}));
    click(picker->rows().at(1));
    EXPECT_EQ(control.shownFamily(), QStringLiteral("Zeta"));
    recording.settings.setExposeAllFonts(false);
    picker = open<FontPicker>(&control);
    for (PickerRow *row : picker->rows())
        EXPECT_FALSE(row->isCurrent());
    control.picker().close();
}

TEST_F(PickersTest, aFontSearchResultIsChosenFromTheKeyboard)
{
    FontControl control(tools, recording.settings);
    // "n" keeps several curated families: "Helvetica Neue", "Avenir Next", "Times New Roman", ...
    struct Keys {
        const char *name;
        std::vector<Qt::Key> keys;
        int chosen; // index among the rows the search keeps
    };
    // No row is highlighted at first: Return then takes row 0, and the first Down moves to row 0,
    // not row 1. Down, Down therefore ends on row 1, and Down, Up, Up stays on row 0.
    const Keys cases[] = {
        {"Return alone chooses the first result", {Qt::Key_Return}, 0},
        {"Down then Return chooses the first", {Qt::Key_Down, Qt::Key_Return}, 0},
        {"Down twice then the keypad's Enter chooses the second", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, 1},
        {"Up stops at the first", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 0},
    };
    for (const Keys &row : cases) {
        SCOPED_TRACE(row.name);
        recording.fontFamilies.clear();
        auto *picker = open<FontPicker>(&control);
        ASSERT_NE(picker, nullptr);
        picker->searchField()->setText(QStringLiteral("n"));
        // Copied before the keys are sent, because the last key chooses a font and closes the
        // picker.
        const QStringList kept = picker->shownFamilies();
        ASSERT_GE(kept.size(), 2);
        // Sends every key but the last, so the highlight can be checked before the choosing key
        // closes the picker.
        for (size_t index = 0; index + 1 < row.keys.size(); ++index)
            QTest::keyClick(picker->searchField(), row.keys[index]);
        if (row.keys.size() > 1) {
            const int picked = picker->highlightedRow();
            ASSERT_GE(picked, 0);
            for (int index = 0; index < int(picker->rows().size()); ++index)
                EXPECT_EQ(picker->rows()[size_t(index)]->isHighlighted(), index == picked);
        }
        QTest::keyClick(picker->searchField(), row.keys.back());
        EXPECT_EQ(recording.fontFamilies, std::vector<QString>{kept.at(row.chosen)});
        EXPECT_FALSE(control.isPickerOpen());
    }

    // A search that keeps nothing chooses nothing.
    recording.fontFamilies.clear();
    auto *picker = open<FontPicker>(&control);
    ASSERT_NE(picker, nullptr);
    picker->searchField()->setText(QStringLiteral("zzz"));
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_TRUE(recording.fontFamilies.empty());
    // Return with no result must leave the popover open, so the search can be changed.
    EXPECT_TRUE(control.isPickerOpen());
    control.picker().close();
}

TEST_F(PickersTest, aFontSearchThatKeepsNothingSaysSoAndWhereToListEveryFont)
{
    struct Row {
        const char *why;
        bool allInstalled;
        const char *kept;
    };
    // `kept` is a search that leaves exactly one family in that row's list: Georgia among the
    // curated ones, Zeta in the source set below.
    const Row rows[] = {{"the curated list", false, "geo"}, {"every installed family", true, "zet"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        recording.settings.setExposeAllFonts(row.allInstalled);
        FontControl control(tools, recording.settings);
        control.setFamilySource([] { return QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha")}; });
        auto *picker = open<FontPicker>(&control);
        ASSERT_NE(picker, nullptr);
        auto *scroll = picker->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        picker->searchField()->setText(QStringLiteral("dejavu"));
        EXPECT_TRUE(picker->shownFamilies().isEmpty());
        QLabel *notice = picker->noMatchNotice();
        ASSERT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->text().startsWith(QStringLiteral("No font matches “dejavu”.")));
        // The pointer to the setting appears only while the setting is off; with every font
        // already listed it would lead nowhere.
        EXPECT_EQ(notice->text().contains(QStringLiteral("Show all installed fonts in the font picker")),
                  !row.allInstalled);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "a scroll bar over nothing";

        // The words are drawn: the notice's area holds many pixels unlike its own background corner.
        const QImage shot = picker->grab().toImage();
        // The picture is of the whole picker, so the notice's rectangle is moved into the picker's
        // coordinates before its pixels are read.
        const QRect area(notice->mapTo(picker, QPoint(0, 0)), notice->size());
        ASSERT_TRUE(shot.rect().contains(area.center()));
        const QColor background = shot.pixelColor(area.topLeft());
        int ink = 0;
        for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
            for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
                const QColor colour = shot.pixelColor(x, y);
                // A pixel counts as ink when its red, green and blue differences from the
                // background add up to more than 90: 31 in each channel (93) counts, 30 in each
                // (90) does not.
                ink += std::abs(colour.red() - background.red()) + std::abs(colour.green() - background.green()) +
                               std::abs(colour.blue() - background.blue()) > 90
                           ? 1
                           : 0;
            }
        }
        EXPECT_GT(ink, 100) << "the notice draws no words";

        picker->searchField()->setText(QString::fromLatin1(row.kept));
        EXPECT_EQ(picker->shownFamilies().size(), 1);
        EXPECT_FALSE(notice->isVisible());
        // The bar is back even with a single row, so it was the empty list that hid it.
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        control.picker().close();
    }
    recording.settings.setExposeAllFonts(false);
}

TEST_F(PickersTest, alignmentPickerAppliesEvenTheCurrentOne)
{
    TextAlignControl control(tools);
    tools.setTextAlign(TextAlign::Center);
    auto *picker = open<TextAlignPicker>(&control);
    EXPECT_EQ(current(picker->rows()), (std::vector<bool>{false, true, false}));
    click(picker->rows().at(1));
    // Picking the alignment already in use is still sent on, not dropped as no change.
    EXPECT_EQ(recording.textAligns, std::vector<TextAlign>{TextAlign::Center});
    EXPECT_FALSE(control.isPickerOpen());
    picker = open<TextAlignPicker>(&control);
    click(picker->rows().at(2));
    EXPECT_EQ(tools.textAlign(), TextAlign::Right);
    EXPECT_TRUE(control.toolTip().startsWith(QStringLiteral("Align text: Right")));
}

TEST_F(PickersTest, redactionStyles)
{
    vantle::platform::ManualClock clock;
    ColorPanelLink link(clock);
    RedactOptions options(tools, link, nullptr);
    options.show();
    auto *picker = open<RedactStylePicker>(options.styleWell());
    EXPECT_EQ(current(picker->rows()), (std::vector<bool>{true, false}));
    click(picker->rows().at(1));
    EXPECT_EQ(recording.redactBoxes, std::vector<bool>{true});
    EXPECT_FALSE(options.styleWell()->isPickerOpen());
    // The colour chip belongs to the black box style only: it appears with that pick and is hidden
    // again when the first style is chosen.
    EXPECT_FALSE(options.boxColorChip()->isHidden());
    EXPECT_EQ(options.styleWell()->styleName(), QStringLiteral("Black box"));

    picker = open<RedactStylePicker>(options.styleWell());
    EXPECT_EQ(current(picker->rows()), (std::vector<bool>{false, true}));
    click(picker->rows().at(1));
    // As with alignments, picking the current style again is applied again.
    EXPECT_EQ(recording.redactBoxes, (std::vector<bool>{true, true}));
    picker = open<RedactStylePicker>(options.styleWell());
    click(picker->rows().at(0));
    EXPECT_TRUE(options.boxColorChip()->isHidden());

    // Without a canvas a pick only closes the popover.
    RecordingTools bare(false);
    bare.tools.applyRedactBox = nullptr;
    RedactStyleWell well(bare.tools);
    picker = open<RedactStylePicker>(&well);
    click(picker->rows().at(1));
    EXPECT_FALSE(well.isPickerOpen());
    EXPECT_FALSE(bare.tools.redactBox());
}
