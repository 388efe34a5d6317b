// The crop bar's model announces only real changes.
#include "CropBarState.h"

namespace {

// Exact comparisons: Qt's own operators on floating-point geometry are fuzzy.
bool same(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height();
}

bool same(const std::optional<QRectF> &a, const std::optional<QRectF> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->x() == b->x() && a->y() == b->y() && same(a->size(), b->size());
}

}

void CropBarState::update(std::optional<QRectF> newRect, QSizeF newPixels)
{
    if (same(newRect, selection) && same(newPixels, selectionPixels))
        return;
    selection = newRect;
    selectionPixels = newPixels;
    emit rectChanged();
    emit pixelsChanged();
}
