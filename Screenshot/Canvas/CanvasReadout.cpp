// Change-only publishing of the canvas readouts.
#include "CanvasReadout.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::chrono::milliseconds cursorInterval{1000 / 30};

}

CanvasReadout::CanvasReadout(vantle::platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , clock(clock)
{
}

void CanvasReadout::setZoom(double scale, double fitScale)
{
    const double rounded = std::round(100.0 * scale); // halves away from zero
    if (!std::isfinite(rounded) || std::abs(rounded) > std::numeric_limits<int>::max())
        return;
    const int newPercent = static_cast<int>(rounded);
    const bool newFit = fitScale > 0 && std::abs(scale - fitScale) < 0.005;
    if (newPercent == percent && newFit == fit)
        return;
    percent = newPercent;
    fit = newFit;
    emit zoomPercentChanged();
    emit isFitChanged();
}

void CanvasReadout::setImage(QSizeF newSize, double newBackingScale)
{
    if (newSize.width() == size.width() && newSize.height() == size.height() && newBackingScale == pixelsPerPoint)
        return;
    size = newSize;
    pixelsPerPoint = newBackingScale;
    emit imageSizeChanged();
    emit backingScaleChanged();
}

void CanvasReadout::setCursor(std::optional<QPointF> point)
{
    if (!point) {
        if (!pointer)
            return;
        pointer.reset();
        emit cursorChanged();
        return;
    }
    const double x = std::floor(point->x());
    const double y = std::floor(point->y());
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > std::numeric_limits<int>::max()
        || std::abs(y) > std::numeric_limits<int>::max())
        return;
    const QPoint whole(static_cast<int>(x), static_cast<int>(y));
    if (pointer == whole)
        return;
    const auto now = clock.now();
    // The interval is measured from the last announcement, so a burst of moves cannot starve the readout.
    if (lastCursorPush && now - *lastCursorPush < cursorInterval)
        return;
    lastCursorPush = now;
    pointer = whole;
    emit cursorChanged();
}
