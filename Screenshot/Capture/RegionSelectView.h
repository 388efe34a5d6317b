// The region selection over a frozen screen: the picture as if the screen stood still, everything outside the
// selection darkened, a pixel-exact crosshair, a loupe beside the pointer, the pointer's pixel and the
// selection's size. One drag gives one rectangle in image pixels; Escape or Ctrl+Q gives nothing.
#pragma once

#include "CapturedImage.h"
#include "OverlayView.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <functional>
#include <optional>

class RegionSelectView final : public OverlayView {
public:
    using ResolveCallback = std::function<void(std::optional<QRect>)>;

    // The view covers the monitor's frame (logical pixels) and shows the frozen picture of it.
    RegionSelectView(CapturedImage frozen, QRect screenFrame, ResolveCallback onResolve, QWidget *parent = nullptr);

    void cancelOperation() override;

    // Image pixels per view point.
    double scale() const { return pixelScale; }
    QPointF cursorPosition() const { return cursorPoint; }
    bool isCursorInView() const { return cursorInView; }
    bool isDragging() const { return dragOrigin.has_value(); }
    // The darkened copy of the picture that later frames draw from, made once after the first frame.
    bool hasDimmedCopy() const { return !dimmed.isNull(); }

    static QColor dimColor();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<QRectF> currentSelection() const;
    // Changes the state and repaints only what the change touches.
    void changeState(const std::function<void()> &change);
    QRegion decorations() const;
    QRectF coordinateReadoutBox() const;
    QRectF sizeReadoutBox(const QRectF &selection) const;

    void paintBackdrop(QPainter &painter, const QRect &area, const std::optional<QRectF> &selection) const;
    void paintSelectionEdge(QPainter &painter, const QRectF &selection) const;
    void paintCrosshair(QPainter &painter) const;
    void paintLoupe(QPainter &painter) const;
    void paintHatching(QPainter &painter, const QRectF &area) const;
    void paintReadout(QPainter &painter, const QFont &font, const QString &text, QPointF origin) const;
    void startDimmedCopy();
    static QImage dimmedCopy(const QImage &picture);

    CapturedImage frozen;
    double pixelScale = 1;
    ResolveCallback onResolve;
    std::optional<QPointF> dragOrigin;
    std::optional<QPointF> dragCurrent;
    QPointF cursorPoint;
    bool cursorInView = false;
    QImage dimmed;
    QFont coordinateFont;
    QFont sizeFont;
};
