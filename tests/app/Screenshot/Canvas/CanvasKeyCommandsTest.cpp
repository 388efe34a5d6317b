// The canvas's keys: the Super-letter table, letters blocked by Shift and Caps Lock, repeats, Return while
// cropping, the zoom keys by position on any layout, and the key equivalents beside a focused text field.
#include "CanvasInputBed.h"
#include "ControlKeyCommand.h"

#include "AppSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using Kind = ControlKeyCommand::Kind;
// Qt reports the Super key as the Meta modifier on X11, so this short name lets the rows below
// read like the keys pressed.
constexpr auto Super = Qt::MetaModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;

// One row feeds the four arguments of ControlKeyCommand::make and holds the command it must
// return. An expected value of nullopt means the key gives no command at all, which is different
// from a command with a default step.
struct CommandCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool capsLock;
    // True while an input method holds unfinished text. The row that sets it expects no command
    // even for Super+C, which otherwise steps the colour ring.
    bool marked;
    std::optional<ControlKeyCommand> expected;
};

TEST(ControlKeyCommandTest, table)
{
    const CommandCase cases[] = {
        {"Super+C steps the ring forward", Qt::Key_C, Super, false, false, ControlKeyCommand{Kind::ColorRing, 1}},
        {"Super+Shift+C steps back", Qt::Key_C, Super | Shift, false, false, ControlKeyCommand{Kind::ColorRing, -1}},
        {"Super+S size", Qt::Key_S, Super, false, false, ControlKeyCommand{Kind::Size, 1}},
        {"Super+Shift+F font or fill back", Qt::Key_F, Super | Shift, false, false,
         ControlKeyCommand{Kind::FontOrFill, -1}},
        {"Super+J align", Qt::Key_J, Super, false, false, ControlKeyCommand{Kind::Align, 1}},
        {"Super+H shadow", Qt::Key_H, Super, false, false, ControlKeyCommand{Kind::Shadow}},
        {"Super+Shift+H nothing", Qt::Key_H, Super | Shift, false, false, std::nullopt},
        {"Super+I eyedropper", Qt::Key_I, Super, false, false, ControlKeyCommand{Kind::Eyedropper}},
        {"Super+Shift+I colour dialog", Qt::Key_I, Super | Shift, false, false, ControlKeyCommand{Kind::ColorPanel}},
        {"Super+K crop", Qt::Key_K, Super, false, false, ControlKeyCommand{Kind::Crop}},
        {"Super+Shift+K nothing", Qt::Key_K, Super | Shift, false, false, std::nullopt},
        {"Super+T text tool", Qt::Key_T, Super, false, false, ControlKeyCommand{Kind::Tool, 1, VantleToolText}},
        {"Super+B redact tool", Qt::Key_B, Super, false, false, ControlKeyCommand{Kind::Tool, 1, VantleToolRedact}},
        {"Super+Shift+T nothing", Qt::Key_T, Super | Shift, false, false, std::nullopt},
        {"Caps Lock does not block", Qt::Key_R, Super, true, false,
         ControlKeyCommand{Kind::Tool, 1, VantleToolRectangle}},
        {"marked text goes to the input method", Qt::Key_C, Super, false, true, std::nullopt},
        {"Super+E has no command", Qt::Key_E, Super, false, false, std::nullopt},
        {"plain letter", Qt::Key_C, {}, false, false, std::nullopt},
        {"Shift alone", Qt::Key_C, Shift, false, false, std::nullopt},
        {"Super+Ctrl", Qt::Key_C, Super | Ctrl, false, false, std::nullopt},
        {"Super+Alt", Qt::Key_C, Super | Alt, false, false, std::nullopt},
        {"keypad flag ignored", Qt::Key_C, Super | Qt::KeypadModifier, false, false,
         ControlKeyCommand{Kind::ColorRing, 1}},
        {"no letter", Qt::Key_5, Super, false, false, std::nullopt},
    };
    for (const CommandCase &row : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ControlKeyCommand::make(row.key, row.modifiers, row.capsLock, row.marked), row.expected);
    }
}

// This check is wider than the command table: Super+E counts as a control letter here although
// make returns nothing for it. It answers whether a key has the form of a Super shortcut, not
// whether the shortcut does anything.
TEST(ControlKeyCommandTest, controlLetterKey)
{
    EXPECT_TRUE(isControlLetterKey(Qt::Key_E, Super));
    EXPECT_TRUE(isControlLetterKey(Qt::Key_E, Super | Shift));
    // Qt gives a letter outside Latin its Unicode code point as the key, so a test for A to Z
    // alone would miss it.
    EXPECT_TRUE(isControlLetterKey(0x0416, Super)); // Cyrillic Zhe
    EXPECT_FALSE(isControlLetterKey(Qt::Key_E, Super | Ctrl));
    EXPECT_FALSE(isControlLetterKey(Qt::Key_E, Super | Alt));
    EXPECT_FALSE(isControlLetterKey(Qt::Key_E, Ctrl));
    EXPECT_FALSE(isControlLetterKey(Qt::Key_5, Super));
    EXPECT_FALSE(isControlLetterKey(Qt::Key_Left, Super));
}

TEST(CanvasKeyCommandsTest, shiftLetterSelectsNoToolAndSuperLetterDoesEvenWhileEditing)
{
    CanvasInputBed bed;
    bed.view().selectTool(VantleToolArrow);
    // The arrow is chosen first, so a switch to the text tool by Shift+T would show.
    bed.key(Qt::Key_T, Shift);
    EXPECT_EQ(bed.tools.tool(), VantleToolArrow);
    // A text box being edited: plain letters type, Super+letter still chooses a tool.
    bed.view().selectTool(VantleToolText);
    // Press and release at the same point make a click, which with the text tool opens a text box
    // for editing.
    bed.mouse(QEvent::MouseButtonPress, bed.viewPoint(QPointF(150, 150)), Qt::LeftButton, Qt::LeftButton);
    bed.mouse(QEvent::MouseButtonRelease, bed.viewPoint(QPointF(150, 150)), Qt::LeftButton, Qt::NoButton, {}, true);
    ASSERT_TRUE(vantle_text_is_editing(bed.doc()));
    bed.key(Qt::Key_A, Super);
    EXPECT_EQ(bed.tools.tool(), VantleToolArrow);
    // Super+A must act only as the arrow's shortcut, so no selected text may be left behind.
    EXPECT_EQ(vantle_doc_get_selected_text(bed.doc(), nullptr, 0), 0u);
}

TEST(CanvasKeyCommandsTest, capsLockBlocksLettersButNotSuper)
{
    CanvasInputBed bed;
    bed.view().selectTool(VantleToolArrow);
    // Qt's keyboard modifiers have no flag for Caps Lock, so the lock is passed apart from them,
    // in the last argument.
    bed.key(Qt::Key_R, {}, 0, CanvasInputBed::capsLockBit);
    EXPECT_EQ(bed.tools.tool(), VantleToolArrow);
    const ToolColor before = bed.tools.color();
    bed.key(Qt::Key_C, {}, 0, CanvasInputBed::capsLockBit);
    EXPECT_EQ(bed.tools.color(), before);
    bed.key(Qt::Key_R, Super, 0, CanvasInputBed::capsLockBit);
    EXPECT_EQ(bed.tools.tool(), VantleToolRectangle);
    bed.key(Qt::Key_R);
    // The rectangle is already the tool after Super+R. Going back to the arrow makes sure that the
    // last check passes because of the plain R without Caps Lock, not because of a tool left from
    // before.
    bed.view().selectTool(VantleToolArrow);
    bed.key(Qt::Key_R);
    EXPECT_EQ(bed.tools.tool(), VantleToolRectangle);
}

TEST(CanvasKeyCommandsTest, sizeKeyOnAFilledRectangleDoesNothingButSuperSStepsTheWidth)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    bed.view().setFilled(true);
    bed.settle(bed.view());
    // The plain S is ignored only because the fill hides the width, so the test stops here if that
    // state was not reached.
    ASSERT_TRUE(bed.tools.fillHidesWidth());
    const float width = bed.tools.strokeWidth();
    bed.key(Qt::Key_S);
    EXPECT_EQ(bed.tools.strokeWidth(), width);
    bed.key(Qt::Key_S, Super);
    EXPECT_NE(bed.tools.strokeWidth(), width);
}

// A first press and two repeats are sent for each key. The colour key acts on all three, going
// from ring[0] to ring[3], while the size key acts on the first alone, going from 4 to 7.
TEST(CanvasKeyCommandsTest, heldColourKeyRepeatsAndHeldSizeKeyStepsOnce)
{
    CanvasInputBed bed;
    bed.view().selectTool(VantleToolRectangle);
    bed.settle(bed.view());
    const QList<ToolColor> ring = ToolState::colorRing({});
    // Starting from a known colour makes the number of steps countable.
    bed.view().applyColor(ring[0]);
    bed.press(Qt::Key_C);
    // The last argument marks the press as an auto-repeat, and no release comes between the
    // presses.
    bed.press(Qt::Key_C, {}, 0, 0, true);
    bed.press(Qt::Key_C, {}, 0, 0, true);
    bed.release(Qt::Key_C);
    EXPECT_TRUE(bed.tools.color().sameRgb(ring[3]));

    bed.view().setStrokeWidth(4); // 4 points on a 1x capture
    bed.press(Qt::Key_S);
    bed.press(Qt::Key_S, {}, 0, 0, true);
    bed.press(Qt::Key_S, {}, 0, 0, true);
    bed.release(Qt::Key_S);
    EXPECT_EQ(bed.tools.strokeWidth(), 7.0f);
}

TEST(CanvasKeyCommandsTest, returnAppliesTheCropOnlyWhileCropping)
{
    CanvasInputBed bed;
    // Return outside a crop must not start one, so the same key is tried before and after K.
    bed.key(Qt::Key_Return);
    EXPECT_FALSE(vantle_doc_is_cropping(bed.doc()));
    bed.key(Qt::Key_K);
    ASSERT_TRUE(vantle_doc_is_cropping(bed.doc()));
    bed.leftDrag(bed.viewPoint(QPointF(50, 50)), bed.viewPoint(QPointF(250, 200)));
    bed.key(Qt::Key_Return);
    EXPECT_FALSE(vantle_doc_is_cropping(bed.doc()));
    // The crop is an optional that the next line dereferences, so an empty one has to end the test
    // here.
    ASSERT_TRUE(bed.view().appliedCrop());
    // The drag runs from x 50 to x 250 in document pixels, which makes 200. One pixel is allowed
    // for mapping through view points.
    EXPECT_NEAR(bed.view().appliedCrop()->width(), 200, 1);
    // Focus has to stay on the canvas after the crop, or the next key would go elsewhere.
    EXPECT_TRUE(bed.view().hasFocus());
}

TEST(CanvasKeyCommandsTest, zoomKeysGoByPositionWhateverTheLayoutTypesAndOnTheKeypadByWhatTheyType)
{
    struct ZoomCase {
        const char *name;
        int key; // what a German layout reports for the key
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        // True expects 100 %, false expects the fit. The modifier swaps the digits' roles: Ctrl+1
        // and Shift+0 give actual size, Ctrl+0 and Shift+1 give the fit.
        bool actualSize;
    };
    const ZoomCase cases[] = {
        {"Shift+0 types '='", Qt::Key_Equal, Shift, CanvasInputBed::scanZero, true},
        {"Ctrl+1 types '1'", Qt::Key_1, Ctrl, CanvasInputBed::scanOne, true},
        {"Shift+1 types '!'", Qt::Key_Exclam, Shift, CanvasInputBed::scanOne, false},
        {"Ctrl+0 types '0'", Qt::Key_0, Ctrl, CanvasInputBed::scanZero, false},
        // The keypad's digits (X11 key codes 87 and 90) with Num Lock on: what they type counts.
        {"Ctrl with the keypad's 1", Qt::Key_1, Ctrl | Qt::KeypadModifier, 87, true},
        {"Ctrl with the keypad's 0", Qt::Key_0, Ctrl | Qt::KeypadModifier, 90, false},
    };
    CanvasInputBed bed(1.0, QSize(1600, 1200));
    for (const ZoomCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from 300 %, so a key that does nothing cannot pass on the result of the
        // row before.
        bed.view().zoomToPercent(300);
        bed.settle(bed.view());
        bed.key(row.key, row.modifiers, row.scanCode);
        bed.settle(bed.view());
        if (row.actualSize)
            EXPECT_EQ(bed.readout.zoomPercent(), 100);
        else
            EXPECT_TRUE(bed.readout.isFit());
    }
    // The same symbols on other keys do nothing.
    bed.view().zoomToPercent(300);
    bed.settle(bed.view());
    // The key codes alone would match a zoom key, but scan code 0 is not the position of either
    // digit and the keypad flag is not set, so the zoom stays at 300 %.
    bed.key(Qt::Key_0, Shift, 0);
    bed.key(Qt::Key_1, Ctrl, 0);
    bed.settle(bed.view());
    EXPECT_EQ(bed.readout.zoomPercent(), 300);
}

TEST(CanvasKeyCommandsTest, focusedTextFieldKeepsItsKeysButDuplicateReachesTheCanvas)
{
    CanvasInputBed bed;
    int copies = 0;
    bed.tools.copyImage = [&] { ++copies; };
    bed.drawRectangle();
    // The window is the field's parent and deletes it, so the test does not.
    auto *field = new QLineEdit(bed.window.get());
    bed.window->layout()->addWidget(field);
    field->show();
    field->setText("field");
    // With text selected, Ctrl+C has something to copy in the field, and the canvas's copyImage
    // must stay uncalled.
    field->selectAll();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(copies, 0);
    bed.view().selectTool(VantleToolArrow);
    bed.key(Qt::Key_R, Super);
    EXPECT_EQ(bed.tools.tool(), VantleToolArrow);
    const qsizetype before = bed.shapes().size();
    // Ctrl+D is the exception: it adds a shape although the field has the focus.
    bed.key(Qt::Key_D, Ctrl);
    EXPECT_EQ(bed.shapes().size(), before + 1);

    // With the canvas focused, Ctrl+C is the canvas's copy and Ctrl+Z undoes.
    bed.view().setFocus();
    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(copies, 1);
    bed.key(Qt::Key_Z, Ctrl);
    EXPECT_EQ(bed.shapes().size(), before);
    // Undo has just removed the duplicate made with Ctrl+D, and redo must bring it back.
    bed.key(Qt::Key_Z, Ctrl | Shift);
    EXPECT_EQ(bed.shapes().size(), before + 1);
}

TEST(CanvasKeyCommandsTest, shiftArrowNudgesTenAndOtherModifiersOne)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    const QJsonArray before = bed.shapes();
    bed.key(Qt::Key_Right, Shift);
    EXPECT_NE(bed.shapes(), before);
    // The distances add up to zero only if each key moves as far as it should: 10 right with
    // Shift, 8 left with plain arrows and 1 left with Alt leave the shape 1 pixel off, and the
    // last 1 with Ctrl brings it home.
    for (int step = 0; step < 8; ++step)
        bed.key(Qt::Key_Left);
    bed.key(Qt::Key_Left, Alt);
    EXPECT_NE(bed.shapes(), before);
    bed.key(Qt::Key_Left, Ctrl);
    EXPECT_EQ(bed.shapes(), before);
}

}
