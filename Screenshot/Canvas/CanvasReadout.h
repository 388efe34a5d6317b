// The status rail's readouts, written by the canvas: the zoom in percent and whether it is the fit, the capture's
// size and pixels per point, and the pointer position in image pixels. Each is announced only when it changes,
// and the pointer at most 30 times a second, so pointer motion does not rebuild the window's controls.
#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <optional>

class CanvasReadout : public QObject {
    Q_OBJECT
    Q_PROPERTY(int zoomPercent READ zoomPercent NOTIFY zoomPercentChanged)
    Q_PROPERTY(bool isFit READ isFit NOTIFY isFitChanged)
    Q_PROPERTY(QSizeF imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(double backingScale READ backingScale NOTIFY backingScaleChanged)

public:
    // The clock paces the pointer readout; it must outlive the readout.
    explicit CanvasReadout(vantle::platform::Clock &clock, QObject *parent = nullptr);

    int zoomPercent() const { return percent; }
    bool isFit() const { return fit; }
    QSizeF imageSize() const { return size; }
    double backingScale() const { return pixelsPerPoint; }
    std::optional<QPoint> cursor() const { return pointer; }

    // The displayed scale (1 = 100 %) and the scale at which the image fits (0 or less when unknown). A scale
    // that is not a finite number, or whose percentage would not fit an int, announces nothing.
    void setZoom(double scale, double fitScale);
    // The capture's size in pixels and its pixels per point.
    void setImage(QSizeF size, double backingScale);
    // The pointer in image pixels, or nothing to clear it. A new whole pixel is announced at most every 1/30 s;
    // one arriving sooner is dropped, not deferred. Clearing is never held back.
    void setCursor(std::optional<QPointF> point);

signals:
    void zoomPercentChanged();
    void isFitChanged();
    void imageSizeChanged();
    void backingScaleChanged();
    void cursorChanged();

private:
    vantle::platform::Clock &clock;
    int percent = 100;
    bool fit = false;
    QSizeF size{0, 0};
    double pixelsPerPoint = 1.0;
    std::optional<QPoint> pointer;
    std::optional<std::chrono::milliseconds> lastCursorPush;
};
