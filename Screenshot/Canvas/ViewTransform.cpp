// Pure geometry of the canvas transform.
#include "ViewTransform.h"

#include <algorithm>
#include <cmath>

double ViewTransform::clampScale(double scale)
{
    if (std::isnan(scale))
        return minimumScale;
    return std::clamp(scale, minimumScale, maximumScale);
}

double ViewTransform::actualScale(double backingScale, double captureScale)
{
    return backingScale / std::max(captureScale, 0.01);
}

double ViewTransform::fitScale(QSizeF content, QSizeF drawable, double backingScale, double captureScale)
{
    const double w = content.width();
    const double h = content.height();
    if (!(w > 0) || !(h > 0))
        return 0;
    const double actual = actualScale(backingScale, captureScale);
    const double roomyMargin = actualSizeMargin * backingScale;
    const double roomy = std::min(std::max(drawable.width() - roomyMargin, 1.0) / w,
                                  std::max(drawable.height() - roomyMargin, 1.0) / h);
    if (actual <= roomy)
        return actual;
    const double margin = shrinkMargin * backingScale;
    return std::min(actual, std::min(std::max(drawable.width() - margin, 1.0) / w,
                                     std::max(drawable.height() - margin, 1.0) / h));
}

ViewTransform ViewTransform::centred(const QRectF &frame, QSizeF drawable, double scale)
{
    const double s = clampScale(scale);
    return {s, QPointF((drawable.width() - frame.width() * s) / 2 - frame.x() * s,
                       (drawable.height() - frame.height() * s) / 2 - frame.y() * s)};
}

std::optional<ViewTransform> ViewTransform::fitTransform(const QRectF &frame, QSizeF drawable, double backingScale,
                                                         double captureScale)
{
    const double fit = fitScale(frame.size(), drawable, backingScale, captureScale);
    if (!(fit > 0))
        return std::nullopt;
    return centred(frame, drawable, fit);
}

bool ViewTransform::isAtFit(const QRectF &frame, QSizeF drawable, double backingScale, double captureScale) const
{
    const auto fit = fitTransform(frame, drawable, backingScale, captureScale);
    if (!fit)
        return false;
    return std::abs(scale - fit->scale) < 0.002 * fit->scale && std::abs(pan.x() - fit->pan.x()) <= 1
        && std::abs(pan.y() - fit->pan.y()) <= 1;
}

ViewTransform ViewTransform::zoomedAbout(double newScale, QPointF centre) const
{
    const double s = clampScale(newScale);
    return {s, centre - (s / scale) * (centre - pan)};
}

ViewTransform ViewTransform::resized(const QRectF &fitFrame, QSizeF oldDrawable, QSizeF newDrawable,
                                     double backingScale, double captureScale) const
{
    if (isAtFit(fitFrame, oldDrawable, backingScale, captureScale)) {
        if (const auto fit = fitTransform(fitFrame, newDrawable, backingScale, captureScale))
            return *fit;
        return *this;
    }
    return {scale, pan + QPointF(newDrawable.width() - oldDrawable.width(),
                                 newDrawable.height() - oldDrawable.height()) / 2};
}

ViewTransform ViewTransform::rescaled(double ratio) const
{
    return {scale * ratio, pan * ratio};
}

bool ViewTransform::isWholeScale(double scale)
{
    // A zoom percentage times a backing scale (80 % at 1.25) misses the whole number by a few ulps.
    const double whole = std::round(scale);
    return whole >= 1 && std::abs(scale - whole) <= 1e-9 * whole;
}

ViewTransform ViewTransform::placed() const
{
    if (!isWholeScale(scale))
        return *this;
    return {std::round(scale), QPointF(std::round(pan.x()), std::round(pan.y()))};
}

QPointF ViewTransform::toBase(QPointF drawablePoint) const
{
    const ViewTransform shown = placed();
    return (drawablePoint - shown.pan) / shown.scale;
}

QPointF ViewTransform::toDrawable(QPointF basePoint) const
{
    const ViewTransform shown = placed();
    return basePoint * shown.scale + shown.pan;
}

QRectF ViewTransform::toDrawable(const QRectF &baseRect) const
{
    return {toDrawable(baseRect.topLeft()), baseRect.size() * placed().scale};
}

QRectF ViewTransform::visibleBaseRect(QSizeF drawable, double margin) const
{
    const ViewTransform shown = placed();
    return {(QPointF(margin, margin) - shown.pan) / shown.scale,
            QSizeF((drawable.width() - 2 * margin) / shown.scale, (drawable.height() - 2 * margin) / shown.scale)};
}

QPointF ViewTransform::caretShift(const QRectF &caret, QSizeF drawable, double margin)
{
    const double w = drawable.width();
    const double h = drawable.height();
    double dx = 0;
    if (caret.right() > w - margin) {
        dx = (w - margin - caret.right()) - w / 4;
        if (caret.left() + dx < margin)
            dx = margin - caret.left();
    } else if (caret.left() < margin) {
        dx = margin - caret.left();
    }
    double dy = 0;
    if (caret.bottom() > h - margin) {
        dy = h - margin - caret.bottom();
        if (caret.top() + dy < margin)
            dy = margin - caret.top();
    } else if (caret.top() < margin) {
        dy = margin - caret.top();
    }
    return {dx, dy};
}

std::optional<QRectF> ViewTransform::windowFrame(const QRectF &visibleFrame, QSizeF chrome, QSizeF imagePoints,
                                                 QSizeF minimumFrame)
{
    if (!(imagePoints.width() > 0) || !(imagePoints.height() > 0))
        return std::nullopt;
    const double roomWidth = std::max(visibleFrame.width() - chrome.width() - shrinkMargin, 1.0);
    const double roomHeight = std::max(visibleFrame.height() - chrome.height() - shrinkMargin, 1.0);
    const double zoom = std::min({roomWidth / imagePoints.width(), roomHeight / imagePoints.height(), 1.0});
    const QSizeF size(std::max(chrome.width() + imagePoints.width() * zoom + shrinkMargin, minimumFrame.width()),
                      std::max(chrome.height() + imagePoints.height() * zoom + shrinkMargin, minimumFrame.height()));
    QPointF origin = visibleFrame.center() - QPointF(size.width(), size.height()) / 2;
    origin.setX(std::min(std::max(origin.x(), visibleFrame.left()), visibleFrame.x() + visibleFrame.width() - size.width()));
    origin.setY(std::min(std::max(origin.y(), visibleFrame.top()), visibleFrame.y() + visibleFrame.height() - size.height()));
    return QRectF(origin, size);
}
