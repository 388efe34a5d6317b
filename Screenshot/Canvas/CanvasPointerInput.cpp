// Mouse, wheel and gestures on the canvas: presses, drags and releases become the engine's pointer gestures in
// document pixels; a press the engine declines, any press with the space bar held and the middle button pan the
// view; the wheel zooms about the pointer, a touchpad scrolls, a pinch zooms; hover asks the engine for its
// cursor. A secondary click (right button, or left with Super alone) opens a context menu, or reverts a running
// drag. Qt and the engine both grow y downwards, so pans add the pointer's movement on both axes as it is.
#include "CanvasView.h"

#include "CanvasReadout.h"
#include "CanvasState.h"
#include "ToolState.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QStyleHints>
#include <QWheelEvent>
#include <cmath>

namespace {

// The engine's modifier bits: Shift 1, Alt 2, Ctrl 4. Super is never passed on.
uint32_t engineModifiers(Qt::KeyboardModifiers modifiers)
{
    uint32_t bits = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        bits |= 1;
    if (modifiers.testFlag(Qt::AltModifier))
        bits |= 2;
    if (modifiers.testFlag(Qt::ControlModifier))
        bits |= 4;
    return bits;
}

constexpr Qt::KeyboardModifiers pointerModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isSecondaryClick(const QMouseEvent &event)
{
    if (event.button() == Qt::RightButton)
        return true;
    return event.button() == Qt::LeftButton && (event.modifiers() & pointerModifiers) == Qt::MetaModifier;
}

Qt::CursorShape cursorShape(VantleCursor cursor)
{
    switch (cursor) {
    case VantleCursorResizeLeftRight:
        return Qt::SizeHorCursor;
    case VantleCursorResizeUpDown:
        return Qt::SizeVerCursor;
    case VantleCursorResizeTopLeft:
        return Qt::SizeFDiagCursor;
    case VantleCursorResizeTopRight:
        return Qt::SizeBDiagCursor;
    case VantleCursorIBeam:
        return Qt::IBeamCursor;
    case VantleCursorCrosshair:
        return Qt::CrossCursor;
    case VantleCursorOpenHand:
        return Qt::OpenHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Wheel angles come in eighths of a degree; a notch is 120.
constexpr double eighthsPerDegree = 8;
// Without pixel deltas a touchpad's angle delta is scaled down to about the pixels it would have moved.
constexpr double angleToPixels = 0.5;

}

bool CanvasView::inputEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        gestureEvent(static_cast<QNativeGestureEvent *>(event));
        return true;
    }
    return false;
}

// Presses are counted here rather than trusted to Qt's double-click event, so a third press counts as three.
int CanvasView::countClick(const QMouseEvent &event)
{
    const quint64 now = quint64(event.timestamp());
    const QPointF point = event.position();
    const bool near = (point - lastClickPoint).manhattanLength() <= QApplication::startDragDistance();
    const bool soon = now - lastClickTimeMs <= quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    clickCount = clickCount > 0 && near && soon ? clickCount + 1 : 1;
    lastClickPoint = point;
    lastClickTimeMs = now;
    return clickCount;
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        if (!middlePanLastPoint)
            QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        middlePanLastPoint = event->position();
        return;
    }
    if (isSecondaryClick(*event)) {
        handleSecondaryClick(*event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    leftPressOpen = true;
    pressLeft(*event, countClick(*event));
}

void CanvasView::pressLeft(const QMouseEvent &event, int clicks)
{
    const bool firstPressFoundNoEdit = firstClickFoundNoEdit;
    if (clicks == 1)
        firstClickFoundNoEdit = !annotationDoc || !vantle_text_is_editing(annotationDoc);
    if (annotationDoc) {
        const QPointF point = viewToDocument(event.position());
        if (clicks > 1 && vantle_text_is_editing(annotationDoc)) {
            // An edit the first click opened is the text tool's new, empty box over the one double-clicked:
            // the engine passes over it to the box beneath, when there is one.
            if (clicks == 2 && firstPressFoundNoEdit && !spaceHeld
                && vantle_text_begin_at_point(annotationDoc, float(point.x()), float(point.y()))) {
                swallowDragUntilUp = true;
                return;
            }
            if (clicks == 2)
                vantle_text_select_word_at_point(annotationDoc, float(point.x()), float(point.y()));
            else
                vantle_text_select_line_at_point(annotationDoc, float(point.x()), float(point.y()));
            swallowDragUntilUp = true;
            return;
        }
        if (clicks == 2 && !spaceHeld && vantle_text_begin_at_point(annotationDoc, float(point.x()), float(point.y()))) {
            swallowDragUntilUp = true;
            return;
        }
        if (!spaceHeld) {
            const bool wasEditing = vantle_text_is_editing(annotationDoc);
            const bool started = vantle_doc_pointer_down(annotationDoc, float(point.x()), float(point.y()),
                                                         engineModifiers(event.modifiers()));
            if (wasEditing && !vantle_text_is_editing(annotationDoc))
                discardMarkedText();
            if (started) {
                toolDragActive = true;
                dragLastPoint.reset();
                return;
            }
        }
    }
    // A press the engine declined, any press with the space bar held and every press without a document pan.
    dragLastPoint = event.position();
}

void CanvasView::handleSecondaryClick(const QMouseEvent &event)
{
    if (!annotationDoc)
        return;
    const QPointF point = viewToDocument(event.position());
    const QPoint global = event.globalPosition().toPoint();
    if (vantle_text_is_editing(annotationDoc)) {
        if (vantle_text_contains_point(annotationDoc, float(point.x()), float(point.y())))
            showTextMenu(global);
        else
            vantle_doc_handle_escape(annotationDoc);
        return;
    }
    const bool dragging = vantle_doc_is_dragging(annotationDoc) || toolDragActive;
    if (!dragging && vantle_doc_select_at_point(annotationDoc, float(point.x()), float(point.y())) != 0) {
        showAnnotationMenu(event.position(), global);
        return;
    }
    const bool wasEditing = vantle_text_is_editing(annotationDoc);
    vantle_doc_cancel_interaction(annotationDoc);
    if (wasEditing && !vantle_text_is_editing(annotationDoc))
        discardMarkedText();
    if (!dragging) {
        showCanvasMenu(event.position(), global);
        return;
    }
    // A secondary click mid-drag reverts the drag; the rest of the drag does nothing until the button is up.
    toolDragActive = false;
    swallowDragUntilUp = true;
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (middlePanLastPoint && event->buttons().testFlag(Qt::MiddleButton)) {
        panBy(event->position() - *middlePanLastPoint);
        middlePanLastPoint = event->position();
        return;
    }
    if (event->buttons().testFlag(Qt::LeftButton)) {
        dragLeft(*event);
        return;
    }
    hover(event->position());
}

void CanvasView::dragLeft(const QMouseEvent &event)
{
    const QPointF point = viewToDocument(event.position());
    if (readout)
        readout->setCursor(point);
    if (swallowDragUntilUp)
        return;
    const uint32_t modifiers = engineModifiers(event.modifiers());
    bool dragging = false;
    if (toolDragActive && annotationDoc && !spaceHeld) {
        dragLastPoint.reset();
        vantle_doc_pointer_dragged(annotationDoc, float(point.x()), float(point.y()), modifiers);
        showCursor(lastCursor);
        return;
    }
    dragging = annotationDoc && vantle_doc_is_dragging(annotationDoc);
    const QPointF position = event.position();
    if (dragLastPoint) {
        // With a gesture running the view moves against the pointer, so the shape keeps following it.
        const double direction = dragging ? -1 : 1;
        panBy((position - *dragLastPoint) * direction);
    }
    dragLastPoint = position;
    if (dragging)
        vantle_doc_pointer_dragged(annotationDoc, float(point.x()), float(point.y()), modifiers);
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        if (middlePanLastPoint) {
            middlePanLastPoint.reset();
            QGuiApplication::restoreOverrideCursor();
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    leftPressOpen = false;
    swallowDragUntilUp = false;
    if (toolDragActive && annotationDoc) {
        const QPointF point = viewToDocument(event->position());
        vantle_doc_pointer_up(annotationDoc, float(point.x()), float(point.y()), engineModifiers(event->modifiers()));
        toolDragActive = false;
        const VantleTool tool = vantle_doc_get_tool(annotationDoc);
        if (toolState && toolState->tool() != tool) {
            toolState->setTool(tool);
            refreshToolColor();
        }
    }
    dragLastPoint.reset();
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt hands a widget the second press of a double-click as this event alone, never as a press. A sender
    // that also sent the press (the left button is still down from it) has had it counted already.
    if (event->button() == Qt::LeftButton && leftPressOpen) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void CanvasView::hover(QPointF viewPoint)
{
    const QPointF point = viewToDocument(viewPoint);
    if (readout)
        readout->setCursor(point);
    // Only the active window follows the pointer, as a key window would.
    if (!annotationDoc || toolDragActive || spaceHeld || !isActiveWindow())
        return;
    const VantleCursor cursor = vantle_doc_hover(annotationDoc, float(point.x()), float(point.y()));
    if (cursor != lastCursor) {
        lastCursor = cursor;
        showCursor(cursor);
    }
}

void CanvasView::showCursor(VantleCursor cursor)
{
    setCursor(cursorShape(cursor));
}

void CanvasView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (readout && readout->cursor())
        readout->setCursor(std::nullopt);
    if (annotationDoc)
        vantle_doc_clear_hover(annotationDoc);
    if (lastCursor != VantleCursorArrow) {
        lastCursor = VantleCursorArrow;
        showCursor(VantleCursorArrow);
    }
}

void CanvasView::panBy(QPointF delta)
{
    if (!state)
        return;
    state->pan += delta * backingScale();
}

void CanvasView::zoomAboutPointer(double newScale, QPointF viewPoint)
{
    if (!state || !(state->scale > 0))
        return;
    state->setTransform(state->transform().zoomedAbout(newScale, viewPoint * backingScale()));
}

void CanvasView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!state)
        return;
    const bool touchpad = event->device() && event->device()->type() == QInputDevice::DeviceType::TouchPad;
    if (!event->pixelDelta().isNull() || touchpad) {
        const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) * angleToPixels
                                                           : QPointF(event->pixelDelta());
        if (!delta.isNull())
            panBy(delta);
        return;
    }
    const float dy = float(event->angleDelta().y() / eighthsPerDegree);
    if (dy == 0)
        return;
    const float factor = std::exp(0.01f * dy);
    zoomAboutPointer(double(factor) * state->scale, event->position());
}

void CanvasView::gestureEvent(QNativeGestureEvent *event)
{
    event->accept();
    if (!state || event->gestureType() != Qt::ZoomNativeGesture)
        return;
    zoomAboutPointer(state->scale * (1 + event->value()), event->position());
}

