// The canvas's tool and style commands on the real engine: width and size steps on a 2x capture, the colour ring,
// colours reaching the selection, every tool's default and the stored style, the font-or-fill key, and the
// eyedropper and colour dialog refused while cropping or dragging.
#include "CanvasInputBed.h"

#include "AppSettings.h"

#include <QColorDialog>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Reads the colour back through the document's own call, not from ToolState, so a check on it
// shows that the change reached the engine.
ToolColor selectionColour(VantleDoc doc)
{
    ToolColor colour;
    vantle_doc_get_color(doc, &colour.r, &colour.g, &colour.b, &colour.a);
    return colour;
}

// Widths are held in capture pixels but stepped through presets in points, here two pixels to the
// point. For the first row 8 px is 4 pt, the next preset is 7 pt, and 7 x 2 gives 14 px. A width
// that matches no preset enters the list at its end: 10 px is 5 pt, so forward lands on the first
// preset, 2 pt (4 px), and back on the last, 11 pt (22 px).
TEST(CanvasStyleCommandsTest, strokeWidthStepsInPointsOfA2xCapture)
{
    struct WidthCase {
        const char *name;
        float pixels;
        int step;
        float expected;
    };
    const WidthCase cases[] = {
        {"4 pt steps to 7 pt", 8, 1, 14},
        {"5 pt is no preset: forward to 2 pt", 10, 1, 4},
        {"5 pt is no preset: back to 11 pt", 10, -1, 22},
        {"11 pt wraps to 2 pt", 22, 1, 4},
    };
    CanvasInputBed bed(2.0);
    bed.drawRectangle();
    for (const WidthCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row sets its own starting width, so no row depends on where the previous one ended.
        bed.view().setStrokeWidth(row.pixels);
        bed.view().stepStrokeWidth(row.step);
        EXPECT_EQ(bed.tools.strokeWidth(), row.expected);
        // The new width must also become the document's default, in the same capture pixels. The
        // null arguments are the style values this test doesn't ask for.
        float width = 0;
        vantle_doc_get_default_style(bed.doc(), nullptr, nullptr, nullptr, &width, nullptr);
        EXPECT_EQ(width, row.expected);
    }
}

// Sizes are rounded to whole points before they are looked up. 104 px is 52 pt, a stop, and the
// next is 72 pt (144 px); 105 px is 52.5 pt, rounds to 53 and matches nothing, so forward starts
// over at 18 pt (36 px). The remaining rows can't be turned into an integer at all, a conversion
// C++ leaves undefined, and must act like any other size without a stop: first stop forward, last
// stop back (96 pt, 192 px).
TEST(CanvasStyleCommandsTest, fontSizeStepsInWholePointsAndToleratesAnySize)
{
    struct SizeCase {
        const char *name;
        float pixels;
        int step;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SizeCase cases[] = {
        {"52 pt steps to 72 pt", 104, 1, 144},
        {"52.5 pt rounds to 53, no stop: forward to 18 pt", 105, 1, 36},
        {"not a number counts as no stop forward", nan, 1, 36},
        {"not a number counts as no stop back", nan, -1, 192},
        {"beyond every integer counts as no stop", 1e30f, 1, 36},
        {"infinity counts as no stop back", std::numeric_limits<float>::infinity(), -1, 192},
    };
    CanvasInputBed bed(2.0);
    for (const SizeCase &row : cases) {
        SCOPED_TRACE(row.name);
        bed.tools.setFontSize(row.pixels);
        bed.view().stepFontSize(row.step);
        EXPECT_EQ(bed.tools.fontSize(), row.expected);
    }
}

TEST(CanvasStyleCommandsTest, colourRingWrapsAndStartsOverFromAnUnknownColour)
{
    CanvasInputBed bed;
    // With recent colours left out, the ring being stepped is exactly the list colorRing({})
    // returns, which the expectations below rely on.
    bed.defaults.setBoolean("editor.cRingIncludesRecents", false);
    const QList<ToolColor> ring = ToolState::colorRing({});
    bed.view().applyColor(ring.last());
    bed.view().stepColorRing(1);
    EXPECT_EQ(bed.tools.color(), ring.first());
    bed.view().stepColorRing(-1);
    EXPECT_EQ(bed.tools.color(), ring.last());

    const ToolColor unknown{1, 2, 3, 255};
    bed.view().applyColor(unknown);
    bed.view().stepColorRing(1);
    EXPECT_EQ(bed.tools.color(), ring.first());
    // The step before left the ring's first colour in place, so the unknown colour is applied
    // again before stepping back.
    bed.view().applyColor(unknown);
    bed.view().stepColorRing(-1);
    EXPECT_EQ(bed.tools.color(), ring.last());
}

// The setting is not written here, so the test also requires that it is on by default. Recent
// colours follow the swatches: one step past the last swatch reaches the recent colour, where a
// ring without recents would wrap to the first swatch.
TEST(CanvasStyleCommandsTest, ringIncludesRecentColoursWhenTheSettingIsOn)
{
    CanvasInputBed bed;
    const ToolColor recent{12, 34, 56, 255};
    bed.tools.recordRecentColor(recent);
    const QList<ToolColor> swatches = ToolState::colorRing({});
    bed.view().applyColor(swatches.last());
    bed.view().stepColorRing(1);
    EXPECT_EQ(bed.tools.color(), recent);
}

TEST(CanvasStyleCommandsTest, colourStepRecoloursSelectionAndEveryDefaultAndStoresTheStyle)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    const QList<ToolColor> ring = ToolState::colorRing({});
    bed.view().applyColor(ring[0]);
    bed.key(Qt::Key_C);
    EXPECT_EQ(selectionColour(bed.doc()), ring[1]);
    uint32_t shape = 0;
    uint32_t text = 0;
    uint32_t highlight = 0;
    vantle_doc_get_default_style(bed.doc(), &shape, &text, &highlight, nullptr, nullptr);
    EXPECT_EQ(ToolColor::fromRgba(shape), ring[1]);
    EXPECT_EQ(ToolColor::fromRgba(text), ring[1]);
    EXPECT_EQ(bed.tools.textColor(), ring[1]);
    EXPECT_EQ(bed.tools.shapeColor(), ring[1]);
    const std::optional<EditorToolStyle> stored = AppSettings::loadToolStyle(bed.defaults);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->shape, ring[1]);
    EXPECT_EQ(stored->text, ring[1]);
    // The shift drops the lowest byte, so the stored highlight may differ from the ring colour in
    // that byte alone: 0x112233FF and 0x11223380 both become 0x112233.
    EXPECT_EQ(stored->highlight.rgba() >> 8, ring[1].rgba() >> 8);
}

// Lengths are divided by the capture's scale before they are stored: at 2x, 14 px is kept as 7 pt
// and 72 px as 36 pt. The alignment has no unit and is stored as its integer value.
TEST(CanvasStyleCommandsTest, storedStyleIsInPointsOfTheCapture)
{
    CanvasInputBed bed(2.0);
    bed.view().setStrokeWidth(14);
    bed.view().setFontSize(72);
    bed.view().setTextAlign(TextAlign::Right);
    const std::optional<EditorToolStyle> stored = AppSettings::loadToolStyle(bed.defaults);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->strokeWidthPt, 7.0f);
    EXPECT_EQ(stored->fontSizePt, 36.0f);
    EXPECT_EQ(stored->textAlign, qint32(TextAlign::Right));
}

TEST(CanvasStyleCommandsTest, fontOrFillKeyActsByTheSelectionsKind)
{
    CanvasInputBed bed;
    // A text box: the font ring.
    bed.view().selectTool(VantleToolText);
    bed.mouse(QEvent::MouseButtonPress, bed.viewPoint(QPointF(150, 150)), Qt::LeftButton, Qt::LeftButton);
    bed.mouse(QEvent::MouseButtonRelease, bed.viewPoint(QPointF(150, 150)), Qt::LeftButton, Qt::NoButton, {}, true);
    bed.settle(bed.view());
    ASSERT_EQ(bed.tools.styleKind(), ToolState::StyleKind::Text);
    const QString family = bed.tools.fontFamily();
    bed.key(Qt::Key_F, Qt::MetaModifier);
    EXPECT_EQ(bed.tools.fontFamily(), ToolState::nextFontFamily(family, 1));
    vantle_doc_handle_escape(bed.doc());
    vantle_doc_handle_escape(bed.doc());

    // A rectangle: the fill.
    bed.drawRectangle();
    ASSERT_TRUE(bed.tools.fillable());
    const bool filled = bed.tools.fill();
    bed.key(Qt::Key_F);
    EXPECT_EQ(bed.tools.fill(), !filled);
    // Settling runs the render loop, which mirrors the document's style into the tool state. The
    // second check therefore shows that the new fill survives that pass and isn't just a value set
    // on the tool state.
    bed.settle(bed.view());
    EXPECT_EQ(bed.tools.fill(), !filled);

    // An arrow: nothing.
    bed.view().selectTool(VantleToolArrow);
    bed.leftDrag(bed.viewPoint(QPointF(400, 300)), bed.viewPoint(QPointF(500, 350)));
    bed.settle(bed.view());
    ASSERT_FALSE(bed.tools.fillable());
    // Taken after the arrow is drawn and settled, so that any later difference can only come from
    // the key press.
    const quint64 revision = bed.revision();
    const QString arrowFamily = bed.tools.fontFamily();
    bed.key(Qt::Key_F);
    EXPECT_EQ(bed.revision(), revision);
    EXPECT_EQ(bed.tools.fontFamily(), arrowFamily);
}

TEST(CanvasStyleCommandsTest, eyedropperAppliesThePickedColourAndRecordsIt)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    bed.key(Qt::Key_I);
    ASSERT_EQ(bed.sampler.requests, 1);
    bed.sampler.answer(QColor(10, 200, 30));
    const ToolColor picked{10, 200, 30, 255};
    EXPECT_EQ(selectionColour(bed.doc()), picked);
    ASSERT_FALSE(bed.tools.recentColors().isEmpty());
    EXPECT_EQ(bed.tools.recentColors().first(), picked);

    // A cancelled pick and an invalid colour change nothing.
    const quint64 revision = bed.revision();
    bed.key(Qt::Key_I);
    bed.sampler.answer(std::nullopt);
    bed.key(Qt::Key_I);
    // A default-constructed QColor is invalid yet reports red, green and blue as 0, so without a
    // validity check it would be applied as black.
    bed.sampler.answer(QColor());
    EXPECT_EQ(bed.revision(), revision);
    EXPECT_EQ(bed.tools.recentColors().size(), 1);
}

TEST(CanvasStyleCommandsTest, eyedropperAndColourDialogAreRefusedWhileCroppingOrDragging)
{
    CanvasInputBed bed;
    bed.key(Qt::Key_K);
    // The refusals below mean something only while the crop is really open, and the later drag
    // only once Escape has closed it, hence the two assertions.
    ASSERT_TRUE(vantle_doc_is_cropping(bed.doc()));
    bed.key(Qt::Key_I);
    bed.key(Qt::Key_I, Qt::ShiftModifier);
    EXPECT_EQ(bed.sampler.requests, 0);
    EXPECT_FALSE(bed.link.isLinked());
    bed.key(Qt::Key_Escape);
    ASSERT_FALSE(vantle_doc_is_cropping(bed.doc()));

    bed.view().selectTool(VantleToolRectangle);
    const QPointF start = bed.viewPoint(QPointF(100, 100));
    bed.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Qt reports a move with no causing button but with the held ones in the button state. The
    // release comes only after the key presses, so both arrive in mid-drag.
    bed.mouse(QEvent::MouseMove, start + QPointF(50, 50), Qt::NoButton, Qt::LeftButton, {}, true);
    bed.key(Qt::Key_I, Qt::MetaModifier);
    bed.key(Qt::Key_I, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(bed.sampler.requests, 0);
    EXPECT_FALSE(bed.link.isLinked());
    bed.mouse(QEvent::MouseButtonRelease, start + QPointF(50, 50), Qt::LeftButton, Qt::NoButton, {}, true);

    // The same key works again once the drag is over, which shows that the zero counts above came
    // from the refusal.
    bed.key(Qt::Key_I);
    EXPECT_EQ(bed.sampler.requests, 1);
}

TEST(CanvasStyleCommandsTest, shiftIOpensTheDialogWhoseRunIsOneUndoStep)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    const ToolColor original = selectionColour(bed.doc());
    bed.key(Qt::Key_I, Qt::ShiftModifier);
    ASSERT_TRUE(bed.link.isLinked());
    EXPECT_EQ(bed.link.linkedParent(), bed.window.get());
    EXPECT_TRUE(bed.link.dialog()->isVisible());
    // Twenty colour changes, red 10 to 200, form one run that settle() closes. A single undo must
    // then return to the original colour, not to the run's previous step with red 190.
    for (int red = 10; red <= 200; red += 10)
        bed.link.dialog()->setCurrentColor(QColor(red, 40, 50));
    EXPECT_EQ(selectionColour(bed.doc()), (ToolColor{200, 40, 50, 255}));
    bed.link.settle();
    EXPECT_EQ(bed.tools.recentColors().value(0), (ToolColor{200, 40, 50, 255}));
    bed.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(selectionColour(bed.doc()), original);

    // A palette colour while a run is open settles the run first: two undo steps.
    bed.link.dialog()->setCurrentColor(QColor(90, 90, 90));
    bed.tools.applyAllColors(ToolColor{1, 2, 3, 255});
    bed.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(selectionColour(bed.doc()), (ToolColor{90, 90, 90, 255}));
}

}
