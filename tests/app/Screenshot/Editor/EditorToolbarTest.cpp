// The toolbar's composition for every style kind and crop mode, members kept across published values, popovers
// closing with their member, and the crop button's disabled state and Ctrl+K.
#include "ColorPanelLink.h"
#include "CropButton.h"
#include "EditorToolbar.h"
#include "FillToggle.h"
#include "StripRule.h"
#include "StrokeWidthRow.h"
#include "TextSizeField.h"
#include "TextSizePicker.h"
#include "ToolbarComposition.h"
#include "ToolbarTesting.h"
#include "ToolButtonRow.h"

#include "platform/ManualClock.h"

#include "TestApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

using Kind = ToolState::StyleKind;
using M = ToolbarMember;

namespace {

// One layout: the model's state on one side, the members in their order from left to right on the
// other. The same rows check the composition function alone and then a real toolbar fed through
// the model, so the two can't drift apart.
struct CompositionCase {
    const char *name;
    bool cropping;
    Kind kind;
    bool fillable;
    bool showsStrokeWidth;
    std::vector<ToolbarSlot> members;
};

// The flag on a style rule is false where the fill toggle follows it and true where the text or
// width controls do. Redaction puts its own rule and options in place of the colour control, and
// crop mode leaves just the tool row, whatever the style kind.
const CompositionCase compositionCases[] = {
    {"other", false, Kind::Other, false, false, {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}}},
    {"other, fillable", false, Kind::Other, true, false,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, false}, {M::FillToggle}}},
    {"text", false, Kind::Text, false, false,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, true}, {M::Font}, {M::TextSize},
      {M::TextAlign}}},
    {"text, fillable", false, Kind::Text, true, false,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, false}, {M::FillToggle}, {M::Font},
      {M::TextSize}, {M::TextAlign}}},
    {"stroked", false, Kind::Stroked, false, true,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, true}, {M::StrokeWidth}}},
    {"stroked, fillable", false, Kind::Stroked, true, true,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, false}, {M::FillToggle}, {M::StrokeWidth}}},
    // A filled shape hides its width: the rule stands alone before the fill toggle.
    {"stroked, filled", false, Kind::Stroked, true, false,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, false}, {M::FillToggle}}},
    {"highlight", false, Kind::Highlight, false, false, {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}}},
    {"highlight, fillable", false, Kind::Highlight, true, false,
     {{M::ToolRow}, {M::ColorRule}, {M::ColorControl}, {M::StyleRule, false}, {M::FillToggle}}},
    {"redaction", false, Kind::Redaction, false, false, {{M::ToolRow}, {M::RedactRule, true}, {M::RedactOptions}}},
    {"crop, stroked", true, Kind::Stroked, true, true, {{M::ToolRow}}},
    {"crop, text", true, Kind::Text, false, false, {{M::ToolRow}}},
    {"crop, redaction", true, Kind::Redaction, false, false, {{M::ToolRow}}},
};

// Holds what a toolbar borrows: the model, the capture source and the colour link. The tests build
// their toolbars as locals, so a toolbar is gone before the things it was handed.
class EditorToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default is a capture at scale 1 with no capturing under way, which leaves the crop
        // button enabled until a test changes the source.
        ensureApplication();
        capture.set(1.0, false);
    }

    // Sets the model as the canvas publishes a selection.
    void publish(const CompositionCase &row)
    {
        recording.tools.setCropping(row.cropping);
        recording.tools.setStyleKind(row.kind);
        recording.tools.setFillable(row.fillable);
        // The model takes no direct order to show the width, so a row that hides it is expressed
        // by its cause: a stroked kind without a width means the fill hides it. Of the rows, that
        // holds for "stroked, filled" alone.
        recording.tools.setFillHidesWidth(row.kind == Kind::Stroked && !row.showsStrokeWidth);
    }

    RecordingTools recording;
    TestCaptureSource capture;
    vantle::platform::ManualClock clock;
    ColorPanelLink link{clock};
};

}

TEST_F(EditorToolbarTest, compositionOfEveryLayout)
{
    // No toolbar is involved yet: this pins the pure function, so a failure here separates a wrong
    // rule from a widget that doesn't follow it.
    for (const CompositionCase &row : compositionCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ToolbarComposition::members(row.cropping, row.kind, row.fillable, row.showsStrokeWidth),
                  row.members);
    }
}

TEST_F(EditorToolbarTest, showsTheComposedMembersAndKeepsEachMember)
{
    // The widgets are noted before the first layout is published and compared after the last. In
    // between they are hidden and shown as the rows change, and a toolbar that rebuilt a member on
    // the way would return another pointer.
    EditorToolbar toolbar(recording.tools, recording.settings, capture, link, nullptr);
    std::map<M, QWidget *> first;
    for (const CompositionCase &row : compositionCases)
        first[row.members.back().member] = toolbar.member(row.members.back().member);
    for (const CompositionCase &row : compositionCases) {
        SCOPED_TRACE(row.name);
        publish(row);
        EXPECT_EQ(toolbar.shownMembers(), row.members);
    }
    // Values published while a layout stands never replace a member.
    recording.tools.setStyleKind(Kind::Text);
    // The table ends in crop mode, where the font control isn't shown; leaving it brings the text
    // layout back before the values are published.
    recording.tools.setCropping(false);
    QWidget *font = toolbar.member(M::Font);
    recording.tools.setFontSize(77);
    recording.tools.setFontFamily(QStringLiteral("Georgia"));
    recording.tools.setTextAlign(TextAlign::Right);
    recording.tools.setTextEditing(true);
    EXPECT_EQ(toolbar.member(M::Font), font);
    for (const auto &[member, widget] : first)
        EXPECT_EQ(toolbar.member(member), widget);
}

TEST_F(EditorToolbarTest, anOpenSizePickerSurvivesAPublishedSize)
{
    recording.tools.setStyleKind(Kind::Text);
    EditorToolbar toolbar(recording.tools, recording.settings, capture, link, nullptr);
    toolbar.show();
    TextSizeField *field = toolbar.textSizeField();
    click(field);
    ASSERT_TRUE(field->isPickerOpen());
    auto *picker = qobject_cast<TextSizePicker *>(field->picker().popover()->content());
    ASSERT_NE(picker, nullptr);
    // Selecting all first makes the insert replace the old size, which leaves a half-typed "3" in
    // the entry. The size published next must neither overwrite it nor rebuild the picker around
    // it.
    picker->entry()->selectAll();
    picker->entry()->insert(QStringLiteral("3"));
    recording.tools.setFontSize(36);
    EXPECT_TRUE(field->isPickerOpen());
    EXPECT_EQ(field->picker().popover()->content(), picker);
    EXPECT_EQ(picker->entry()->text(), QStringLiteral("3"));
    // Closed by hand while the toolbar it belongs to still exists.
    field->picker().close();
}

TEST_F(EditorToolbarTest, aMemberThatHidesClosesItsPopover)
{
    recording.tools.setStyleKind(Kind::Stroked);
    EditorToolbar toolbar(recording.tools, recording.settings, capture, link, nullptr);
    toolbar.show();
    click(toolbar.strokeWidthRow());
    ASSERT_TRUE(toolbar.strokeWidthRow()->isPickerOpen());
    // Redaction has no width control, so the row goes while its picker is open. The popover has to
    // go with it, or it would stay up for a control that is no longer there.
    recording.tools.setStyleKind(Kind::Redaction);
    EXPECT_TRUE(toolbar.strokeWidthRow()->isHidden());
    EXPECT_FALSE(toolbar.strokeWidthRow()->isPickerOpen());
}

TEST_F(EditorToolbarTest, cropIsDisabledWithoutACaptureAndWhileCapturing)
{
    EditorToolbar toolbar(recording.tools, recording.settings, capture, link, nullptr);
    // An empty scale means that there is no capture. The button and its shortcut are checked
    // apart, because a disabled button with a live shortcut would still start a crop.
    struct Row {
        const char *name;
        std::optional<double> scale;
        bool capturing;
        bool enabled;
    } rows[] = {{"no capture", std::nullopt, false, false},
                {"capturing", 2.0, true, false},
                {"capture shown", 2.0, false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        capture.set(row.scale, row.capturing);
        EXPECT_EQ(toolbar.cropButton()->isEnabled(), row.enabled);
        EXPECT_EQ(toolbar.cropButton()->shortcut()->isEnabled(), row.enabled);
    }
    // The last row left a capture of scale 2 in the source, and both controls must have taken up
    // its scale without being rebuilt.
    EXPECT_EQ(toolbar.strokeWidthRow()->pointScale(), 2.0);
    EXPECT_EQ(toolbar.textSizeField()->pointScale(), 2.0);
}

TEST_F(EditorToolbarTest, ctrlKRunsBeginCropOnceOnlyWhileEnabled)
{
    QWidget window;
    // The toolbar is a local that also has a parent, so it has to be declared after the window.
    // Destroyed first, it leaves the window's list of children; the other way round the window
    // would delete it too.
    EditorToolbar toolbar(recording.tools, recording.settings, capture, link, nullptr, &window);
    window.show();
    // Window shortcuts fire only in the active window, so the key press needs this to arrive at
    // all.
    QApplication::setActiveWindow(&window);

    capture.set(std::nullopt, false);
    key(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(recording.beginCrops, 0);
    click(toolbar.cropButton());
    EXPECT_EQ(recording.beginCrops, 0);

    capture.set(1.0, false);
    key(&window, Qt::Key_K, Qt::ControlModifier);
    // Exactly one: a press answered by both the button and the shortcut would begin the crop
    // twice.
    EXPECT_EQ(recording.beginCrops, 1);
}

TEST_F(EditorToolbarTest, buttonsActOnlyThroughTheirClosures)
{
    recording.tools.setStyleKind(Kind::Stroked);
    recording.tools.setFillable(true);
    EditorToolbar toolbar(recording.tools, recording.settings, capture, link, nullptr);
    // The clicks follow the row's own order, so the expected list pins the order of the tools as
    // well as what each button applies.
    for (ToolButton *button : toolbar.toolRow()->buttons())
        click(button);
    EXPECT_EQ(recording.appliedTools, (std::vector<VantleTool>{VantleToolText, VantleToolArrow, VantleToolLine,
                                                               VantleToolPen, VantleToolRectangle, VantleToolEllipse,
                                                               VantleToolRedact}));
    EXPECT_TRUE(toolbar.toolRow()->button(VantleToolRedact)->isActive());
    click(toolbar.fillToggle());
    // Each click asks for the opposite of the current fill, so the second asks for false only
    // because the first has taken effect.
    click(toolbar.fillToggle());
    EXPECT_EQ(recording.fills, (std::vector<bool>{true, false}));
    click(toolbar.cropButton());
    EXPECT_EQ(recording.beginCrops, 1);

    // Before the canvas installs them, the buttons change nothing.
    RecordingTools bare(false);
    // Closures are null until a canvas sets them. A click must then pass without a call and
    // without changing the model on its own, which the last two checks read back.
    bare.tools.apply = nullptr;
    bare.tools.applyFill = nullptr;
    bare.tools.beginCrop = nullptr;
    bare.tools.setFillable(true);
    EditorToolbar idle(bare.tools, bare.settings, capture, link, nullptr);
    click(idle.toolRow()->button(VantleToolPen));
    click(idle.fillToggle());
    click(idle.cropButton());
    EXPECT_EQ(bare.tools.tool(), VantleToolNone);
    EXPECT_FALSE(bare.tools.fill());
}
