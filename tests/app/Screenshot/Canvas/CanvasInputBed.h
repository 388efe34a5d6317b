// Around a canvas under test input: a shown editor window whose container shows one capture, a colour dialog link on the
// manual clock, a sampler double for the eyedropper, and helpers that send keys, mouse and wheel events the way
// the X11 platform delivers them (scan codes are X keycodes, Caps Lock is the native Lock bit).
#pragma once

#include "CanvasTestBed.h"
#include "ColorPanelLink.h"
#include "ColorSampler.h"

#include <QJsonArray>
#include <QPointingDevice>
#include <functional>
#include <optional>

// Keeps the eyedropper's request until the test answers it.
class SamplerDouble : public ColorSampler {
public:
    void sample(std::function<void(std::optional<QColor>)> done) override
    {
        ++requests;
        pending = std::move(done);
    }
    void answer(std::optional<QColor> colour)
    {
        auto done = std::move(pending);
        pending = nullptr;
        if (done)
            done(colour);
    }
    int requests = 0;
    std::function<void(std::optional<QColor>)> pending;
};

struct CanvasInputBed : CanvasTestBed {
    // X keycodes of the main row's 1 and 0 (evdev + 8).
    static constexpr quint32 scanOne = 10;
    static constexpr quint32 scanZero = 19;
    static constexpr quint32 capsLockBit = 0x2;

    explicit CanvasInputBed(double captureScale = 1.0, QSize captureSize = QSize(600, 400));
    ~CanvasInputBed();

    CanvasView &view() { return *canvas; }
    VantleDoc doc() { return canvas->document(); }

    // A key press (and its release) sent to whatever has the focus, as the application delivers it.
    void press(int key, Qt::KeyboardModifiers modifiers = {}, quint32 scanCode = 0, quint32 nativeModifiers = 0,
               bool repeat = false, const QString &text = {});
    void release(int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false);
    void key(int key, Qt::KeyboardModifiers modifiers = {}, quint32 scanCode = 0, quint32 nativeModifiers = 0);

    // Mouse events at a view point; presses are spaced in time so they never count as a double click unless
    // `soon` is set.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}, bool soon = false);
    void leftDrag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {});
    void wheel(QPointF at, QPoint angleDelta, QPoint pixelDelta = {}, const QPointingDevice *device = nullptr);

    // The view point of a document point.
    QPointF viewPoint(QPointF documentPoint);
    // A rectangle drawn by a drag between two document points; it stays selected.
    void drawRectangle(QPointF from = QPointF(100, 100), QPointF to = QPointF(300, 250));
    QJsonArray shapes();
    quint64 revision();

    ColorPanelLink link{clock};
    SamplerDouble sampler;
    CanvasContainer *container = nullptr;
    CanvasView *canvas = nullptr;
    quint64 timeMs = 100000;
    const QPointingDevice mouseDevice{"canvas test mouse", 7201, QInputDevice::DeviceType::Mouse,
                                      QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1,
                                      5};
    const QPointingDevice touchpad{"canvas test touchpad", 7202, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::PixelScroll, 1, 3};
};
