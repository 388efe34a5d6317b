// The canvas's pointer: drags for the engine, panning with the space bar and the middle button, a secondary
// click during a drag, wheel zoom about the pointer within its limits, touchpad scrolling and pinch.
#include "CanvasInputBed.h"

#include <QApplication>
#include <QJsonObject>
#include <QNativeGestureEvent>
#include <gtest/gtest.h>

namespace {

TEST(CanvasPointerInputTest, dragDrawsARectangleWhereTheDragMaps)
{
    CanvasInputBed bed;
    bed.view().selectTool(VantleToolRectangle);
    const qsizetype before = bed.shapes().size();
    // The corners (100, 80) and (300, 200) in document pixels give a rectangle 200 wide and 120
    // high. The checks allow one pixel for the way through view points.
    bed.leftDrag(bed.viewPoint(QPointF(100, 80)), bed.viewPoint(QPointF(300, 200)));
    ASSERT_EQ(bed.shapes().size(), before + 1);
    EXPECT_FALSE(bed.view().isToolDragActive());
    // The shape lies where the drag maps in document pixels.
    const QJsonObject rect = bed.shapes().last().toObject();
    EXPECT_EQ(rect.value("kind").toString(), "rect");
    EXPECT_NEAR(rect.value("x").toDouble(), 100, 1);
    EXPECT_NEAR(rect.value("y").toDouble(), 80, 1);
    EXPECT_NEAR(rect.value("w").toDouble(), 200, 1);
    EXPECT_NEAR(rect.value("h").toDouble(), 120, 1);
}

TEST(CanvasPointerInputTest, spaceDragPansAndNeverReachesTheEngine)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    // The revision is compared as well as the shapes, so a change in the engine that leaves the
    // shapes equal would still show.
    const quint64 revision = bed.revision();
    const QJsonArray shapes = bed.shapes();
    const QPointF pan = bed.state.pan;
    bed.press(Qt::Key_Space);
    // Holding the bar sends repeated presses and releases marked as auto-repeat. Neither may end
    // the hold.
    bed.press(Qt::Key_Space, {}, 0, 0, true);
    bed.release(Qt::Key_Space, {}, true);
    ASSERT_TRUE(bed.view().isSpaceHeld());
    // Over the rectangle itself.
    bed.leftDrag(bed.viewPoint(QPointF(200, 175)), bed.viewPoint(QPointF(200, 175)) + QPointF(30, 20));
    bed.release(Qt::Key_Space);
    EXPECT_FALSE(bed.view().isSpaceHeld());
    EXPECT_EQ(bed.revision(), revision);
    EXPECT_EQ(bed.shapes(), shapes);
    EXPECT_NEAR(bed.state.pan.x() - pan.x(), 30, 1e-6);
    EXPECT_NEAR(bed.state.pan.y() - pan.y(), 20, 1e-6);
}

// A busy queue can part X's auto-repeat pair, so a release arrives unmarked while the bar is still down.
TEST(CanvasPointerInputTest, anUnmarkedSpaceReleaseWhileTheBarIsStillDownKeepsThePan)
{
    CanvasInputBed bed;
    bed.drawRectangle();
    const QJsonArray shapes = bed.shapes();
    // The release events below carry no repeat mark, so only this key state tells that the bar is
    // still down.
    bed.keyState.setKeyDown(vantle::platform::KeyState::spaceBar, true);
    bed.press(Qt::Key_Space);
    bed.release(Qt::Key_Space);
    bed.press(Qt::Key_Space);
    ASSERT_TRUE(bed.view().isSpaceHeld());
    bed.release(Qt::Key_Space);
    EXPECT_TRUE(bed.view().isSpaceHeld());
    const QPointF pan = bed.state.pan;
    bed.leftDrag(bed.viewPoint(QPointF(200, 175)), bed.viewPoint(QPointF(200, 175)) + QPointF(30, 20));
    EXPECT_EQ(bed.shapes(), shapes);
    EXPECT_NEAR(bed.state.pan.x() - pan.x(), 30, 1e-6);

    // The same unmarked release now ends the hold, because the key state agrees that the bar is
    // up.
    bed.keyState.setKeyDown(vantle::platform::KeyState::spaceBar, false);
    bed.release(Qt::Key_Space);
    EXPECT_FALSE(bed.view().isSpaceHeld());
}

// A pan with the space bar alone follows the pointer, but in the middle of a tool drag it goes the
// other way: moving by (10, 20) changes the pan by (-10, -20). The engine's drag goes on
// throughout and ends with the button.
TEST(CanvasPointerInputTest, spaceMidDragPansAgainstThePointerAndKeepsResizing)
{
    CanvasInputBed bed;
    bed.view().selectTool(VantleToolRectangle);
    const QPointF start = bed.viewPoint(QPointF(100, 100));
    bed.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    bed.mouse(QEvent::MouseMove, start + QPointF(40, 40), Qt::NoButton, Qt::LeftButton, {}, true);
    ASSERT_TRUE(bed.view().isToolDragActive());
    bed.press(Qt::Key_Space);
    // The first motion with the space bar down marks where the pan starts.
    bed.mouse(QEvent::MouseMove, start + QPointF(40, 40), Qt::NoButton, Qt::LeftButton, {}, true);
    const QPointF pan = bed.state.pan;
    bed.mouse(QEvent::MouseMove, start + QPointF(50, 60), Qt::NoButton, Qt::LeftButton, {}, true);
    EXPECT_NEAR(bed.state.pan.x() - pan.x(), -10, 1e-6);
    EXPECT_NEAR(bed.state.pan.y() - pan.y(), -20, 1e-6);
    EXPECT_TRUE(vantle_doc_is_dragging(bed.doc()));
    bed.release(Qt::Key_Space);
    bed.mouse(QEvent::MouseButtonRelease, start + QPointF(50, 60), Qt::LeftButton, Qt::NoButton, {}, true);
    EXPECT_FALSE(vantle_doc_is_dragging(bed.doc()));
    // The interrupted drag must leave one shape, neither dropped nor split in two by the space
    // bar.
    EXPECT_EQ(bed.shapes().size(), 1);
}

// A secondary press takes back what the drag has done so far. The left button is still down
// afterwards, so its later motion and release must neither draw, pan nor bring the change back.
TEST(CanvasPointerInputTest, secondaryClickMidDragRevertsAndSwallowsTheRest)
{
    struct SecondaryCase {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    const SecondaryCase cases[] = {
        {"right button", Qt::RightButton, {}},
        {"left with Super alone", Qt::LeftButton, Qt::MetaModifier},
    };
    for (const SecondaryCase &row : cases) {
        SCOPED_TRACE(row.name);
        CanvasInputBed bed;
        bed.drawRectangle();
        const QJsonArray before = bed.shapes();
        const QPointF grab = bed.viewPoint(QPointF(200, 175));
        bed.view().selectTool(VantleToolArrow);
        bed.mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        bed.mouse(QEvent::MouseMove, grab + QPointF(40, 30), Qt::NoButton, Qt::LeftButton, {}, true);
        // The drag must have changed something first, or the check that it is undone would prove
        // nothing.
        ASSERT_NE(bed.shapes(), before);
        bed.mouse(QEvent::MouseButtonPress, grab + QPointF(40, 30), row.button, Qt::LeftButton | row.button,
                  row.modifiers, true);
        EXPECT_EQ(bed.shapes(), before);
        EXPECT_FALSE(bed.view().isToolDragActive());
        const QPointF pan = bed.state.pan;
        // The left button is still reported as held, so this would look like an ordinary drag if
        // the canvas did not remember the secondary press.
        bed.mouse(QEvent::MouseMove, grab + QPointF(80, 60), Qt::NoButton, Qt::LeftButton, {}, true);
        EXPECT_EQ(bed.shapes(), before);
        EXPECT_EQ(bed.state.pan, pan);
        bed.mouse(QEvent::MouseButtonRelease, grab + QPointF(80, 60), Qt::LeftButton, Qt::NoButton, {}, true);
        EXPECT_EQ(bed.shapes(), before);
    }
}

TEST(CanvasPointerInputTest, middleButtonPansWithTheClosedHand)
{
    CanvasInputBed bed;
    const QPointF pan = bed.state.pan;
    const quint64 revision = bed.revision();
    bed.mouse(QEvent::MouseButtonPress, QPointF(300, 300), Qt::MiddleButton, Qt::MiddleButton);
    // There is no override cursor unless one was set, so the pointer is checked before the next
    // line reads its shape.
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    bed.mouse(QEvent::MouseMove, QPointF(280, 330), Qt::NoButton, Qt::MiddleButton, {}, true);
    bed.mouse(QEvent::MouseButtonRelease, QPointF(280, 330), Qt::MiddleButton, Qt::NoButton, {}, true);
    // An override cursor applies to the whole application, so leaving it set after the release
    // would show the closed hand everywhere.
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    // The pointer went from (300, 300) to (280, 330), so the pan changes by (-20, 30).
    EXPECT_NEAR(bed.state.pan.x() - pan.x(), -20, 1e-6);
    EXPECT_NEAR(bed.state.pan.y() - pan.y(), 30, 1e-6);
    EXPECT_EQ(bed.revision(), revision);
}

TEST(CanvasPointerInputTest, wheelZoomKeepsThePixelUnderThePointerWithinItsLimits)
{
    CanvasInputBed bed;
    const QPointF pointer(250, 180);
    const QPointF under = bed.view().viewToDocument(pointer);
    const double scale = bed.state.scale;
    bed.wheel(pointer, QPoint(0, 120));
    // A notch of 120 multiplies the scale by e to the power 0.15, about 1.16. Equal factors make a
    // notch up and a notch down cancel out.
    EXPECT_NEAR(bed.state.scale / scale, std::exp(0.15), 1e-4);
    const QPointF after = bed.view().viewToDocument(pointer);
    EXPECT_NEAR(after.x(), under.x(), 1e-3);
    EXPECT_NEAR(after.y(), under.y(), 1e-3);
    // Far more notches than needed: even the whole range from 0.1 to 16 takes only about 34.
    for (int notch = 0; notch < 200; ++notch)
        bed.wheel(pointer, QPoint(0, 120));
    EXPECT_EQ(bed.state.scale, 16.0);
    const QPointF panAtTop = bed.state.pan;
    // At the limit the scale cannot grow, so the pan must stay too. Moving it for a zoom that did
    // not happen would make the image drift with each further notch.
    bed.wheel(pointer, QPoint(0, 120));
    EXPECT_EQ(bed.state.pan, panAtTop);
    for (int notch = 0; notch < 400; ++notch)
        bed.wheel(pointer, QPoint(0, -120));
    EXPECT_NEAR(bed.state.scale, 0.1, 1e-12);
}

TEST(CanvasPointerInputTest, touchpadScrollPansAndNeverZooms)
{
    CanvasInputBed bed;
    const double scale = bed.state.scale;
    const QPointF pan = bed.state.pan;
    // The event comes from the touchpad device and has an angle delta as well, which on a mouse
    // wheel would zoom. The pixel delta is used and the angle delta is ignored.
    bed.wheel(QPointF(200, 200), QPoint(0, 60), QPoint(12, -7), &bed.touchpad);
    EXPECT_EQ(bed.state.scale, scale);
    EXPECT_NEAR(bed.state.pan.x() - pan.x(), 12, 1e-9);
    EXPECT_NEAR(bed.state.pan.y() - pan.y(), -7, 1e-9);
    // A touchpad without pixel deltas: half the angle delta.
    bed.wheel(QPointF(200, 200), QPoint(20, 40), QPoint(), &bed.touchpad);
    EXPECT_EQ(bed.state.scale, scale);
    EXPECT_NEAR(bed.state.pan.x() - pan.x(), 22, 1e-9);
    EXPECT_NEAR(bed.state.pan.y() - pan.y(), 13, 1e-9);
}

TEST(CanvasPointerInputTest, pinchMultipliesTheZoom)
{
    CanvasInputBed bed;
    const double scale = bed.state.scale;
    const QPointF at(200, 150);
    // The gesture's value of 0.5 is the change in zoom, not the new factor, so the scale is
    // multiplied by 1 + 0.5.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, &bed.touchpad, 2, at, bed.view().mapToGlobal(at),
                              bed.view().mapToGlobal(at), 0.5, QPointF(), 0);
    QApplication::sendEvent(&bed.view(), &pinch);
    EXPECT_NEAR(bed.state.scale, scale * 1.5, 1e-9);
}

TEST(CanvasPointerInputTest, doubleClickOnATextBoxBeginsEditingAndSwallowsTheDrag)
{
    CanvasInputBed bed;
    bed.view().selectTool(VantleToolText);
    const QPointF at = bed.viewPoint(QPointF(150, 150));
    bed.mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    bed.mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {}, true);
    ASSERT_TRUE(vantle_text_is_editing(bed.doc()));
    const char16_t word[] = u"word";
    vantle_text_insert(bed.doc(), reinterpret_cast<const uint16_t *>(word), 4, ~uint64_t(0), 0);
    // Escape ends the editing but keeps the box, because it now holds text that the double click
    // below can hit.
    vantle_doc_handle_escape(bed.doc());
    ASSERT_FALSE(vantle_text_is_editing(bed.doc()));
    bed.view().selectTool(VantleToolArrow);
    const QPointF onText = bed.viewPoint(QPointF(160, 160));
    bed.mouse(QEvent::MouseButtonPress, onText, Qt::LeftButton, Qt::LeftButton);
    bed.mouse(QEvent::MouseButtonRelease, onText, Qt::LeftButton, Qt::NoButton, {}, true);
    // The second press arrives before the double click itself and with the arrow tool chosen, so
    // any drag it starts has to be dropped once editing begins.
    bed.mouse(QEvent::MouseButtonPress, onText, Qt::LeftButton, Qt::LeftButton, {}, true);
    bed.mouse(QEvent::MouseButtonDblClick, onText, Qt::LeftButton, Qt::LeftButton, {}, true);
    EXPECT_TRUE(vantle_text_is_editing(bed.doc()));
    const QJsonArray shapes = bed.shapes();
    // The button is still down after the double click, so this motion must not move the text or
    // draw an arrow.
    bed.mouse(QEvent::MouseMove, onText + QPointF(50, 50), Qt::NoButton, Qt::LeftButton, {}, true);
    bed.mouse(QEvent::MouseButtonRelease, onText + QPointF(50, 50), Qt::LeftButton, Qt::NoButton, {}, true);
    EXPECT_EQ(bed.shapes(), shapes);
}

}
