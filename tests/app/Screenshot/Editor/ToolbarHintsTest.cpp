// Key hints and help texts of every toolbar control, plain and while a text box is being edited, in the
// desktop's wording: the canvas's Control letters are Super here, and Command is Ctrl.
#include "ColorChip.h"
#include "ColorControl.h"
#include "ColorPalette.h"
#include "ColorPanelLink.h"
#include "CropButton.h"
#include "FillToggle.h"
#include "FontControl.h"
#include "KeyHint.h"
#include "RedactStyleWell.h"
#include "StrokeWidthRow.h"
#include "TextAlignControl.h"
#include "TextSizeField.h"
#include "ToolButtonRow.h"
#include "ToolbarTesting.h"

#include "platform/ManualClock.h"

#include "TestApplication.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace {

// Checks that a control's key hint and tooltip follow the ToolState it was built on. The tests
// create controls on the fixture's shared model, change it through its setters, and compare both
// strings with tables. Where a table is indexed by the editing flag, false picks the plain row and
// true the text-editing row. Most controls live through both passes, so they have to rewrite their
// strings when the model changes; the colour palette takes the flag in its constructor and is
// built anew for each pass.
class ToolbarHintsTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    RecordingTools recording;
    ToolState &tools = recording.tools;
    vantle::platform::ManualClock clock;
    ColorPanelLink link{clock};
};

// One control's hint and help text, plain (row 0) and while text is being edited (row 1).
struct HintCase {
    // The tables fill these fields from plain literals, which QString reads as UTF-8, so the long
    // dashes in the help texts compare correctly.
    QString hint;
    QString help;
};

}

TEST_F(ToolbarHintsTest, keyHintWordsEveryModifierGlyph)
{
    // Each glyph becomes a word followed by a plus sign, in the order given: the last row turns
    // Control, Shift, C into Super+Shift+C. A letter without modifiers passes through unchanged.
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("C"), QStringLiteral("C")},
        {QStringLiteral("⌃X"), QStringLiteral("Super+X")},
        {QStringLiteral("⇧X"), QStringLiteral("Shift+X")},
        {QStringLiteral("⌘K"), QStringLiteral("Ctrl+K")},
        {QStringLiteral("⌥A"), QStringLiteral("Alt+A")},
        {QStringLiteral("⌃⇧C"), QStringLiteral("Super+Shift+C")},
    };
    for (const auto &[glyphs, words] : rows)
        EXPECT_EQ(KeyHint::words(glyphs), words) << glyphs.toStdString();
    // This is the step before words: with both flags set, the letter gets the Control and Shift
    // glyphs in front, in the order the last row above expects.
    EXPECT_EQ(KeyHint::glyphs(QStringLiteral("C"), true, true), QStringLiteral("⌃⇧C"));
}

TEST_F(ToolbarHintsTest, toolButtons)
{
    ToolButtonRow row(tools, nullptr);
    const std::tuple<VantleTool, QString, QString> rows[] = {
        {VantleToolText, QStringLiteral("Text (T)"), QStringLiteral("Text (Super+T)")},
        {VantleToolArrow, QStringLiteral("Arrow (A)"), QStringLiteral("Arrow (Super+A)")},
        {VantleToolLine, QStringLiteral("Line (L)"), QStringLiteral("Line (Super+L)")},
        {VantleToolPen, QStringLiteral("Pen (P)"), QStringLiteral("Pen (Super+P)")},
        {VantleToolRectangle, QStringLiteral("Rectangle (R)"), QStringLiteral("Rectangle (Super+R)")},
        {VantleToolEllipse, QStringLiteral("Ellipse (O)"), QStringLiteral("Ellipse (Super+O)")},
        {VantleToolRedact, QStringLiteral("Redact (B)"), QStringLiteral("Redact (Super+B)")},
    };
    // A tool added to the row but not to this table stops the test here, instead of going
    // unchecked in the loop below.
    ASSERT_EQ(row.buttons().size(), std::size(rows));
    for (const bool editing : {false, true}) {
        tools.setTextEditing(editing);
        for (const auto &[tool, plain, edited] : rows) {
            ToolButton *button = row.button(tool);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolTip(), editing ? edited : plain);
            // The letter is cut out of the plain help text, as the character before the closing
            // bracket: Text (T) has 8 characters, so mid(6, 1) gives T, and while editing the hint
            // becomes Super+T.
            EXPECT_EQ(button->keyHint(), editing ? QStringLiteral("Super+") + plain.mid(plain.size() - 2, 1)
                                                 : plain.mid(plain.size() - 2, 1));
        }
        // The cells make room for the longer hints.
        EXPECT_EQ(row.button(VantleToolText)->sizeHint().width() >= 36, editing);
    }
}

TEST_F(ToolbarHintsTest, fillToggleAndCropButton)
{
    FillToggle fill(tools);
    CropButton crop(tools);
    // The first index is the editing flag and the second the fill state. The fill state changes
    // only the help text; the key stays the same.
    const HintCase fillRows[2][2] = {{{"F", "Fill: Off (F)"}, {"F", "Fill: On (F)"}},
                                     {{"Super+F", "Fill: Off (Super+F)"}, {"Super+F", "Fill: On (Super+F)"}}};
    // Ctrl+K is named in both rows because it works the same way in either state; only the bare K
    // gains Super while text is edited.
    const HintCase cropRows[2] = {{"K", "Crop (K or Ctrl+K)"}, {"Super+K", "Crop (Super+K or Ctrl+K)"}};
    for (const bool editing : {false, true}) {
        tools.setTextEditing(editing);
        EXPECT_EQ(crop.keyHint(), cropRows[editing].hint);
        EXPECT_EQ(crop.toolTip(), cropRows[editing].help);
        // Both fill states are run inside each editing state, so the toggle's help is checked in
        // all four combinations on one live widget.
        for (const bool filled : {false, true}) {
            tools.setFill(filled);
            EXPECT_EQ(fill.keyHint(), fillRows[editing][filled].hint);
            EXPECT_EQ(fill.toolTip(), fillRows[editing][filled].help);
        }
    }
}

TEST_F(ToolbarHintsTest, colourControlAndPalette)
{
    ColorControl control(tools, link, nullptr);
    // The step back adds Shift to the step forward, and while editing Super comes first, which
    // gives Super+Shift+C.
    const HintCase rows[2] = {{"C", "Color — all tools (C next, Shift+C previous)"},
                              {"Super+C", "Color — all tools (Super+C next, Super+Shift+C previous)"}};
    // The order in each tuple is the eyedropper's key and help, then the colour panel's key and
    // help; the unpacking in the loop relies on it.
    const std::tuple<QString, QString, QString, QString> paletteRows[2] = {
        {"I", "Pick a color from the screen (I)", "Shift+I", "Choose a custom color (Shift+I)"},
        {"Super+I", "Pick a color from the screen (Super+I)", "Super+Shift+I",
         "Choose a custom color (Super+Shift+I)"}};
    for (const bool editing : {false, true}) {
        tools.setTextEditing(editing);
        EXPECT_EQ(control.chip()->keyHint(), rows[editing].hint);
        EXPECT_EQ(control.chip()->toolTip(), rows[editing].help);
        ColorPalette palette(ToolColor{}, {}, editing, {});
        const auto &[eyedropperKey, eyedropperHelp, panelKey, panelHelp] = paletteRows[editing];
        EXPECT_EQ(palette.eyedropperKey(), eyedropperKey);
        EXPECT_EQ(palette.eyedropperButton()->toolTip(), eyedropperHelp);
        EXPECT_EQ(palette.panelKey(), panelKey);
        EXPECT_EQ(palette.panelButton()->toolTip(), panelHelp);
    }
}

TEST_F(ToolbarHintsTest, strokeWidthWell)
{
    StrokeWidthRow row(tools, recording.settings);
    // The names below are checked at this scale: 8 is Medium and 22 is Extra Large, while 9, just
    // one off Medium, matches no preset and is called Custom.
    row.setPointScale(2);
    struct Row {
        float width;
        bool editing;
        const char *hint;
        const char *help;
    } rows[] = {
        {8, false, "S", "Line width: Medium (S next, Shift+S previous)"},
        {9, false, "S", "Line width: Custom (S next, Shift+S previous)"},
        {22, true, "Super+S", "Line width: Extra Large (Super+S next, Super+Shift+S previous)"},
    };
    for (const Row &expected : rows) {
        tools.setStrokeWidth(expected.width);
        // Both the width and the editing flag are set before the strings are read, so one tooltip
        // has to reflect the two changes together.
        tools.setTextEditing(expected.editing);
        EXPECT_EQ(row.keyHint(), QString::fromUtf8(expected.hint));
        EXPECT_EQ(row.toolTip(), QString::fromUtf8(expected.help));
    }
}

TEST_F(ToolbarHintsTest, fontSizeAndAlignmentWells)
{
    FontControl font(tools, recording.settings);
    // The flag decides whether the field shows its key: this one reports S, the keyless one below
    // an empty hint.
    TextSizeField size(tools, true);
    TextSizeField keyless(tools, false);
    TextAlignControl align(tools);
    // Both size fields share this model, so the 52 must turn up in the help text of each.
    tools.setFontSize(52);
    tools.setTextAlign(TextAlign::Left);
    // F is also the fill toggle's letter, and S serves both the stroke width and the text size, so
    // equal letters in these tables are intended.
    const HintCase fontRows[2] = {{"F", "Font (F next, Shift+F previous — always the curated ring)"},
                                  {"Super+F",
                                   "Font (Super+F next, Super+Shift+F previous — always the curated ring)"}};
    // The allowed range and the list of steps are spelled out in the help text, so a change to
    // either has to be made in both rows.
    const HintCase sizeRows[2] = {
        {"S", "Text size: 52 pt. Click to pick one or type any size from 12 to 200 (S steps 18 / 24 / 36 / 52 / 72 / "
              "96, Shift+S back)"},
        {"Super+S", "Text size: 52 pt. Click to pick one or type any size from 12 to 200 (Super+S steps 18 / 24 / "
                    "36 / 52 / 72 / 96, Super+Shift+S back)"}};
    const HintCase alignRows[2] = {{"J", "Align text: Left (J next, Shift+J previous)"},
                                   {"Super+J", "Align text: Left (Super+J next, Super+Shift+J previous)"}};
    for (const bool editing : {false, true}) {
        tools.setTextEditing(editing);
        EXPECT_EQ(font.keyHint(), fontRows[editing].hint);
        EXPECT_EQ(font.toolTip(), fontRows[editing].help);
        EXPECT_EQ(size.keyHint(), sizeRows[editing].hint);
        EXPECT_EQ(size.toolTip(), sizeRows[editing].help);
        // Without its key cap the size field still names the keys in its help text.
        EXPECT_EQ(keyless.keyHint(), QString());
        EXPECT_EQ(keyless.toolTip(), sizeRows[editing].help);
        EXPECT_EQ(align.keyHint(), alignRows[editing].hint);
        EXPECT_EQ(align.toolTip(), alignRows[editing].help);
    }
}

TEST_F(ToolbarHintsTest, redactionWellNamesTheCurrentStyle)
{
    RedactStyleWell well(tools);
    // Nothing has been set yet, so this reads the style that a model on an empty store starts
    // with.
    EXPECT_EQ(well.toolTip(), QStringLiteral("Redaction style: Secure mosaic"));
    tools.setRedactBox(true);
    // The well was built before the change, so its help text has to follow the model.
    EXPECT_EQ(well.toolTip(), QStringLiteral("Redaction style: Black box"));
    // The redaction style has no key of its own, so the hint stays empty.
    EXPECT_EQ(well.keyHint(), QString());
}
