// Drawn under the cell's content; an unselected cell shows nothing.
#include "PickedCell.h"

#include "BPRoundedShape.h"
#include "BlueprintPalette.h"

void PickedCell::paint(QPainter &painter, const QRectF &cell, const BlueprintPalette &bp, bool selected)
{
    if (!selected)
        return;
    BPRoundedShape::paint(painter, cell, 5, bp.acc.withOpacity(bp.choose(0.2, 0.16)),
                          bp.acc.withOpacity(bp.choose(0.7, 0.6)));
}
