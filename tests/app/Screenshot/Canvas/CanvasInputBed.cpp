// The input test bed.
#include "CanvasInputBed.h"

#include <QApplication>
#include <QColorDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

// Builds a shown, focused canvas and feeds it made-up input through QApplication::sendEvent, so
// each event has been handled when its helper returns. Key events go to the widget that has the
// focus, mouse and wheel events straight to the canvas. Drawing helpers take document points,
// convert them to view points and settle the canvas, after which the scene and its revision can be
// read back.
CanvasInputBed::CanvasInputBed(double captureScale, QSize captureSize)
{
    link.setMouseIsDown([] { return false; });
    CanvasServices withInput = services();
    withInput.colorPanel = &link;
    withInput.colorSampler = &sampler;
    container = new CanvasContainer(withInput, models(), window.get());
    window->layout()->addWidget(container);
    window->resize(900, 600);
    container->setCapture(patternCapture(captureSize.width(), captureSize.height(), captureScale));
    canvas = container->view();
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());
    settle(*canvas);
    canvas->setFocus();
}

CanvasInputBed::~CanvasInputBed()
{
    link.close();
    link.dialog()->hide();
}

void CanvasInputBed::press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 nativeModifiers,
                           bool repeat, const QString &text)
{
    // The target is picked once, so both events reach the same widget even if handling the first
    // moves the focus.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : canvas;
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, scanCode, 0, nativeModifiers, text, repeat);
    // Qt events start out accepted; clearing that lets acceptance mean that a handler claimed the
    // key.
    override.ignore();
    QApplication::sendEvent(target, &override);
    QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, nativeModifiers, text, repeat);
    QApplication::sendEvent(target, &event);
}

void CanvasInputBed::release(int key, Qt::KeyboardModifiers modifiers, bool repeat)
{
    // The focus is looked up anew: if the press moved it, the release goes to the new widget.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : canvas;
    QKeyEvent event(QEvent::KeyRelease, key, modifiers, 0, 0, 0, {}, repeat);
    QApplication::sendEvent(target, &event);
}

void CanvasInputBed::key(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, quint32 nativeModifiers)
{
    press(key, modifiers, scanCode, nativeModifiers);
    release(key, modifiers);
}

void CanvasInputBed::mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers, bool soon)
{
    // From 100000, a drag presses at 105000, moves at 105050 to 105200 and releases at 105250; the
    // next press comes at 110250.
    timeMs += soon ? 50 : 5000;
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers, &mouseDevice);
    event.setTimestamp(timeMs);
    QApplication::sendEvent(canvas, &event);
}

void CanvasInputBed::leftDrag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers)
{
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    // Moves land at a quarter, half, three quarters and the whole way, so the release adds no
    // movement of its own.
    for (int step = 1; step <= 4; ++step)
        mouse(QEvent::MouseMove, from + (to - from) * (step / 4.0), Qt::NoButton, Qt::LeftButton, modifiers, true);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers, true);
}

void CanvasInputBed::wheel(QPointF at, QPoint angleDelta, QPoint pixelDelta, const QPointingDevice *device)
{
    QWheelEvent event(at, canvas->mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, device ? device : &mouseDevice);
    QApplication::sendEvent(canvas, &event);
}

QPointF CanvasInputBed::viewPoint(QPointF documentPoint)
{
    // An empty rectangle stands in for the point; only its mapped corner matters.
    return canvas->documentRectToView(QRectF(documentPoint, QSizeF(0, 0))).topLeft();
}

void CanvasInputBed::drawRectangle(QPointF from, QPointF to)
{
    canvas->selectTool(VantleToolRectangle);
    leftDrag(viewPoint(from), viewPoint(to));
    settle(*canvas);
}

QJsonArray CanvasInputBed::shapes()
{
    char *json = vantle_doc_get_scene_json(doc());
    const QJsonArray list = QJsonDocument::fromJson(QByteArray(json)).object().value("shapes").toArray();
    // The parsed array holds its own data, so the engine's string can be freed before returning.
    vantle_free(json);
    return list;
}

quint64 CanvasInputBed::revision()
{
    return vantle_doc_get_edit_revision(doc());
}
