// The view repaints only what a pointer event changed (old and new crosshair, loupe, readouts and the edges of
// the selection) and, once a copy darkened once on another thread has come, draws the darkened outside from it,
// so a 4K screen keeps up with the pointer on a CPU raster. The pixels are the same either way.
#include "RegionSelectView.h"

#include "Diagnostics.h"
#include "RasterImage.h"
#include "RegionSelectGeometry.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

namespace {

QFont readoutFont(QFont font)
{
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

// Covers a rectangle with whole pixels and a margin for strokes and antialiased edges.
QRect covering(const QRectF &rect, int margin)
{
    return rect.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

QRectF imageSource(const QRectF &target, double scale)
{
    return QRectF(target.x() * scale, target.y() * scale, target.width() * scale, target.height() * scale);
}

}

RegionSelectView::RegionSelectView(CapturedImage frozen, QRect screenFrame, ResolveCallback onResolve, QWidget *parent)
    : OverlayView(parent)
    , frozen(std::move(frozen))
    , onResolve(std::move(onResolve))
    , coordinateFont(readoutFont(QApplication::font()))
    , sizeFont(readoutFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)))
{
    if (this->frozen.image().isNull() || screenFrame.width() <= 0)
        qFatal("RegionSelectView: frozen capture is not a valid BGRA image");
    pixelScale = static_cast<double>(this->frozen.width()) / screenFrame.width();
    setGeometry(0, 0, screenFrame.width(), screenFrame.height());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    const QPoint pointer = QCursor::pos();
    if (screenFrame.contains(pointer)) {
        cursorPoint = QPointF(pointer - screenFrame.topLeft());
        cursorInView = true;
    }
    startDimmedCopy();
}

QColor RegionSelectView::dimColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.35f);
}

void RegionSelectView::cancelOperation()
{
    onResolve(std::nullopt);
}

bool RegionSelectView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        logDiagnostic(parentWidget() ? QStringLiteral("[region] view attached to window")
                                     : QStringLiteral("[region] view detached from window"));
    return OverlayView::event(event);
}

std::optional<QRectF> RegionSelectView::currentSelection() const
{
    if (!dragOrigin || !dragCurrent)
        return std::nullopt;
    return RegionSelectGeometry::selection(*dragOrigin, *dragCurrent);
}

void RegionSelectView::changeState(const std::function<void()> &change)
{
    const QRegion before = decorations();
    const std::optional<QRectF> selectionBefore = currentSelection();
    change();
    const std::optional<QRectF> selectionAfter = currentSelection();
    QRegion dirty = before | decorations();
    const QRegion inside = selectionBefore ? QRegion(covering(*selectionBefore, 1)) : QRegion();
    const QRegion insideAfter = selectionAfter ? QRegion(covering(*selectionAfter, 1)) : QRegion();
    dirty |= inside.xored(insideAfter);
    update(dirty);
}

// Everything drawn over the backdrop in the current state, in whole pixels with a margin.
QRegion RegionSelectView::decorations() const
{
    QRegion region;
    if (const auto selection = currentSelection()) {
        const QRectF s = *selection;
        const double edge = 1 / pixelScale;
        for (const QRectF &line : {QRectF(s.left() - edge, s.top() - edge, s.width() + 2 * edge, 2 * edge),
                                   QRectF(s.left() - edge, s.bottom() - edge, s.width() + 2 * edge, 2 * edge),
                                   QRectF(s.left() - edge, s.top() - edge, 2 * edge, s.height() + 2 * edge),
                                   QRectF(s.right() - edge, s.top() - edge, 2 * edge, s.height() + 2 * edge)})
            region |= covering(line, 1);
        if (cursorInView)
            region |= covering(sizeReadoutBox(s), 1);
    }
    if (cursorInView) {
        const QPointF cross = RegionSelectGeometry::crosshairAt(cursorPoint, pixelScale);
        region |= covering(QRectF(0, cross.y() - 1, width(), 2), 1);
        region |= covering(QRectF(cross.x() - 1, 0, 2, height()), 1);
        region |= covering(RegionSelectGeometry::loupe(cursorPoint, pixelScale, frozen.image().size(), rect()).circle, 2);
        region |= covering(coordinateReadoutBox(), 1);
    }
    return region;
}

QRectF RegionSelectView::coordinateReadoutBox() const
{
    const QString text = RegionSelectGeometry::coordinateText(
        RegionSelectGeometry::pixelAt(cursorPoint, pixelScale, frozen.image().size()));
    const QSizeF size = QFontMetricsF(coordinateFont).size(0, text);
    return RegionSelectGeometry::readoutBackground(RegionSelectGeometry::coordinateTextOrigin(cursorPoint, size, rect()),
                                                   size);
}

QRectF RegionSelectView::sizeReadoutBox(const QRectF &selection) const
{
    const QSizeF size = QFontMetricsF(sizeFont).size(0, RegionSelectGeometry::sizeText(selection, pixelScale));
    return RegionSelectGeometry::readoutBackground(RegionSelectGeometry::sizeTextOrigin(selection, size, rect()), size);
}

void RegionSelectView::enterEvent(QEnterEvent *event)
{
    changeState([&] {
        cursorPoint = event->position();
        cursorInView = true;
    });
}

void RegionSelectView::leaveEvent(QEvent *)
{
    changeState([&] { cursorInView = false; });
}

void RegionSelectView::mouseMoveEvent(QMouseEvent *event)
{
    changeState([&] {
        cursorPoint = event->position();
        cursorInView = true;
        if (dragOrigin)
            dragCurrent = cursorPoint;
    });
}

void RegionSelectView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    changeState([&] {
        cursorPoint = event->position();
        cursorInView = true;
        dragOrigin = cursorPoint;
        dragCurrent = cursorPoint;
    });
}

void RegionSelectView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (dragOrigin)
        dragCurrent = event->position();
    const std::optional<QRect> picked =
        RegionSelectGeometry::result(dragOrigin, dragCurrent, pixelScale, frozen.image().size());
    dragOrigin.reset();
    dragCurrent.reset();
    // The view is deleted only later; its darkened copy, of no more use, goes now, and the crop and the editor's
    // first frame take its memory, already mapped in (see rasterImage).
    dimmed = QImage();
    onResolve(picked);
}

void RegionSelectView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        OverlayView::keyPressEvent(event);
        return;
    }
    logDiagnostic(QStringLiteral("[region] Esc pressed → cancel"));
    onResolve(std::nullopt);
}

void RegionSelectView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const std::optional<QRectF> selection = currentSelection();
    for (const QRect &area : event->region())
        paintBackdrop(painter, area, selection);
    if (selection)
        paintSelectionEdge(painter, *selection);
    if (cursorInView) {
        paintCrosshair(painter);
        paintLoupe(painter);
        const QPoint pixel = RegionSelectGeometry::pixelAt(cursorPoint, pixelScale, frozen.image().size());
        const QRectF coordinateBox = coordinateReadoutBox();
        paintReadout(painter, coordinateFont, RegionSelectGeometry::coordinateText(pixel),
                     coordinateBox.topLeft() + QPointF(4, 4));
        if (selection)
            paintReadout(painter, sizeFont, RegionSelectGeometry::sizeText(*selection, pixelScale),
                         sizeReadoutBox(*selection).topLeft() + QPointF(4, 4));
    }
}

// Made on another thread from the start, beside the first frame: on a 4K screen the copy takes longer than a
// frame (most of it the first touch of its memory), and on the GUI thread the pointer's moves and the release that
// ends the selection would wait for it. Until it comes the outside is darkened as it is painted, to the same
// pixels. The task holds the frozen picture, which stays readable while any copy of it lives; a copy for a view
// gone meanwhile is dropped.
void RegionSelectView::startDimmedCopy()
{
    QPointer<RegionSelectView> view(this);
    QThreadPool::globalInstance()->start([view, picture = frozen.image()] {
        QImage copy = dimmedCopy(picture);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [view, copy = std::move(copy)]() mutable {
                if (view)
                    view->dimmed = std::move(copy);
            },
            Qt::QueuedConnection);
    });
}

// In raster memory: the copy is made afresh for every overlay and freed with it, and written whole at once; its
// first touch on ordinary pages would take longer than the darkening itself.
QImage RegionSelectView::dimmedCopy(const QImage &picture)
{
    QImage copy = rasterImage(picture.width(), picture.height());
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(copy.rect(), picture, picture.rect());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(copy.rect(), dimColor());
    painter.end();
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

void RegionSelectView::paintBackdrop(QPainter &painter, const QRect &area, const std::optional<QRectF> &selection) const
{
    const QRectF target(area);
    if (dimmed.isNull()) {
        painter.drawImage(target, frozen.image(), imageSource(target, pixelScale));
        painter.fillRect(target, dimColor());
    } else {
        painter.drawImage(target, dimmed, imageSource(target, pixelScale));
    }
    if (selection) {
        const QRectF inside = target.intersected(*selection);
        if (!inside.isEmpty())
            painter.drawImage(inside, frozen.image(), imageSource(inside, pixelScale));
    }
}

void RegionSelectView::paintSelectionEdge(QPainter &painter, const QRectF &selection) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1 / pixelScale));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selection);
    painter.restore();
}

void RegionSelectView::paintCrosshair(QPainter &painter) const
{
    const QPointF cross = RegionSelectGeometry::crosshairAt(cursorPoint, pixelScale);
    const double line = 1 / pixelScale;
    const QColor colour = QColor::fromRgbF(1, 1, 1, 0.55f);
    painter.fillRect(QRectF(0, cross.y() - line / 2, width(), line), colour);
    painter.fillRect(QRectF(cross.x() - line / 2, 0, line, height()), colour);
}

void RegionSelectView::paintLoupe(QPainter &painter) const
{
    const LoupeLayout loupe = RegionSelectGeometry::loupe(cursorPoint, pixelScale, frozen.image().size(), rect());
    QPainterPath circle;
    circle.addEllipse(loupe.circle);
    painter.save();
    painter.setClipPath(circle);
    paintHatching(painter, loupe.circle);
    if (!loupe.shown.isEmpty())
        painter.drawImage(loupe.shownTarget, frozen.image(), QRectF(loupe.shown));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 5 / pixelScale));
    painter.drawRect(loupe.centreBox);
    painter.setPen(QPen(Qt::white, 1 / pixelScale));
    painter.drawRect(loupe.centreBox);
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(loupe.circle);
    painter.restore();
}

// Shows where the loupe reaches past the picture: dark grey with lighter stripes rising to the right.
void RegionSelectView::paintHatching(QPainter &painter, const QRectF &area) const
{
    painter.save();
    painter.fillRect(area, QColor::fromRgbF(0.18f, 0.18f, 0.18f));
    painter.setPen(QPen(QColor::fromRgbF(0.32f, 0.32f, 0.32f), 2));
    QPainterPath stripes;
    for (double x = area.left() - area.height(); x < area.right(); x += 8) {
        stripes.moveTo(x, area.bottom());
        stripes.lineTo(x + area.height(), area.top());
    }
    painter.drawPath(stripes);
    painter.restore();
}

void RegionSelectView::paintReadout(QPainter &painter, const QFont &font, const QString &text, QPointF origin) const
{
    const QSizeF size = QFontMetricsF(font).size(0, text);
    painter.fillRect(RegionSelectGeometry::readoutBackground(origin, size), QColor::fromRgbF(0, 0, 0, 0.7f));
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(origin, size), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}
