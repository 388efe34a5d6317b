// The opacities are lower on the light palette, where the accent stands out more against the bar.
#include "CellHighlight.h"

#include "BPRoundedShape.h"
#include "BlueprintPalette.h"

namespace {

constexpr double cellRadius = 4;
constexpr double cellInset = 1;

}

QColor CellHighlight::washColor(const BlueprintPalette &bp, bool active, bool hovering)
{
    if (active)
        return bp.acc.withOpacity(bp.choose(0.2, 0.16));
    if (hovering)
        return bp.acc.withOpacity(bp.choose(0.12, 0.1));
    return Qt::transparent;
}

QColor CellHighlight::borderColor(const BlueprintPalette &bp, bool active)
{
    return active ? bp.acc.withOpacity(bp.choose(0.7, 0.6)) : QColor(Qt::transparent);
}

void CellHighlight::paintBehind(QPainter &painter, const QRectF &cell, const BlueprintPalette &bp, bool active,
                                bool hovering)
{
    BPRoundedShape::paint(painter, cell.adjusted(cellInset, cellInset, -cellInset, -cellInset), cellRadius,
                          washColor(bp, active, hovering), Qt::transparent, 0);
}

void CellHighlight::paintOver(QPainter &painter, const QRectF &cell, const BlueprintPalette &bp, bool active)
{
    BPRoundedShape::paint(painter, cell.adjusted(cellInset, cellInset, -cellInset, -cellInset), cellRadius,
                          Qt::transparent, borderColor(bp, active));
}
