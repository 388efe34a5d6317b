// Input comes from devices made here, one for each event, so no test depends on the devices Qt shares.
#include "ToolbarTesting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWidget>

namespace {

// Drives widgets without a real pointer or keyboard: each input helper builds its events by hand
// and sends them straight to the given widget, so their effects can be checked as soon as the
// helper returns. RecordingTools sits on the model's side, logging what controls ask for and, if
// told to, writing it back so that they update. The render function then turns a widget into
// pixels for the drawing tests.
struct Mouse : QPointingDevice {
    Mouse()
        : QPointingDevice("toolbar test mouse", 7001, QInputDevice::DeviceType::Mouse,
                          QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3)
    {
    }
};

// It has a different id from the mouse, so the two devices stay distinct.
struct Keyboard : QInputDevice {
    Keyboard()
        : QInputDevice("toolbar test keyboard", 7002, QInputDevice::DeviceType::Keyboard)
    {
    }
};

}

// The closures capture this, so the object must stay at the address where it was built. Each style
// closure logs the value before publishing it, so whatever reacts to the model's change already
// finds the entry; without publish the request is logged and the model stays as it was.
RecordingTools::RecordingTools(bool publish)
{
    tools.apply = [this, publish](VantleTool tool) {
        appliedTools.push_back(tool);
        if (publish)
            tools.setTool(tool);
    };
    tools.applyAllColors = [this, publish](ToolColor color) {
        allColors.push_back(color);
        // Only the shape colour is written back here; the redaction colour has its own closure.
        if (publish)
            tools.setShapeColor(color);
    };
    tools.applyRedactColor = [this, publish](ToolColor color) {
        redactColors.push_back(color);
        if (publish)
            tools.setRedactColor(color);
    };
    tools.applyFill = [this, publish](bool fill) {
        fills.push_back(fill);
        if (publish)
            tools.setFill(fill);
    };
    tools.applyRedactBox = [this, publish](bool box) {
        redactBoxes.push_back(box);
        if (publish)
            tools.setRedactBox(box);
    };
    tools.applyStrokeWidth = [this, publish](float width) {
        strokeWidths.push_back(width);
        if (publish)
            tools.setStrokeWidth(width);
    };
    tools.applyFontSize = [this, publish](float size) {
        fontSizes.push_back(size);
        if (publish)
            tools.setFontSize(size);
    };
    tools.applyFontFamily = [this, publish](const QString &family) {
        fontFamilies.push_back(family);
        if (publish)
            tools.setFontFamily(family);
    };
    tools.applyTextAlign = [this, publish](TextAlign align) {
        textAligns.push_back(align);
        if (publish)
            tools.setTextAlign(align);
    };
    // These four only count calls; publish has no effect on them.
    tools.beginCrop = [this] { ++beginCrops; };
    tools.focusCanvas = [this] { ++focusCanvasCalls; };
    tools.beginRecolorRun = [this] { ++recolorRunsBegun; };
    tools.endRecolorRun = [this] { ++recolorRunsEnded; };
}

void TestCaptureSource::set(std::optional<double> newScale, bool newCapturing)
{
    scale = newScale;
    capturing = newCapturing;
    // Both values are stored before the signal, so a listener reads the new pair. It is sent even
    // when nothing differs.
    emit changed();
}

void click(QWidget *widget, std::optional<QPoint> at)
{
    const Mouse mouse;
    // QRectF gives the true middle, 10 for a width of 20, where QRect would round down to 9.
    const QPointF position = at ? QPointF(*at) : QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(position);
    QMouseEvent press(QEvent::MouseButtonPress, position, global, Qt::LeftButton, Qt::LeftButton, {}, &mouse);
    QApplication::sendEvent(widget, &press);
    // The left button is named as the cause, but the set of held buttons is empty because it is
    // already up. The widget must outlive its press to receive this.
    QMouseEvent release(QEvent::MouseButtonRelease, position, global, Qt::LeftButton, {}, {}, &mouse);
    QApplication::sendEvent(widget, &release);
}

void pressAt(QWidget *receiver, QPoint global)
{
    const Mouse mouse;
    // The result may be negative or beyond the receiver's size, which is how a popup sees a press
    // outside itself.
    const QPointF position = receiver->mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, position, QPointF(global), Qt::LeftButton, Qt::LeftButton, {},
                      &mouse);
    QApplication::sendEvent(receiver, &press);
}

void hover(QWidget *widget, bool inside)
{
    if (inside) {
        const Mouse mouse;
        const QPointF centre = QRectF(widget->rect()).center();
        QEnterEvent enter(centre, centre, widget->mapToGlobal(centre), &mouse);
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

void key(QWidget *widget, int keyCode, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const Keyboard keyboard;
    // The zeros stand in for native key codes, and the event is a single press, not an
    // auto-repeat.
    QKeyEvent press(QEvent::KeyPress, keyCode, modifiers, 0, 0, 0, text, false, 1, &keyboard);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, keyCode, modifiers, 0, 0, 0, text, false, 1, &keyboard);
    QApplication::sendEvent(widget, &release);
}

QImage render(QWidget *widget, double ratio)
{
    // The widget keeps this size afterwards. Fixed probe points rely on it.
    widget->resize(widget->sizeHint());
    // At ratio 2 a 30 by 38 widget gives a 60 by 76 image, so probe points must be scaled too.
    QImage image(widget->size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Passing only DrawChildren leaves out the window background, so untouched pixels keep an
    // alpha of 0.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
