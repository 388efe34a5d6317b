// The content gets the row less its padding and the check mark's column.
#include "PickerRow.h"

#include "BlueprintPalette.h"
#include "SymbolImage.h"

#include <QPainter>

namespace {

constexpr double check = 9;

}

PickerRow::PickerRow(const QSize &size, ContentPainter paintContent, QWidget *parent)
    : ToolbarCell(parent)
    , rowSize(size)
    , paintContent(std::move(paintContent))
{
    setMinimumSize(size);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PickerRow::setCurrent(bool newCurrent)
{
    if (current == newCurrent)
        return;
    current = newCurrent;
    update();
}

void PickerRow::setHighlighted(bool newHighlighted)
{
    if (highlighted == newHighlighted)
        return;
    highlighted = newHighlighted;
    update();
}

void PickerRow::paintCell(QPainter &painter)
{
    const BlueprintPalette &bp = blueprint();
    const QRectF row(rect());
    if (isHovering() || highlighted)
        painter.fillRect(row, bp.txt.withOpacity(bp.choose(0.08, 0.06)));
    const QRectF content = row.adjusted(horizontalPadding, 0, -(horizontalPadding + check + 6), 0);
    paintContent(painter, content);
    if (current) {
        SymbolImage::paint(painter, QStringLiteral("checkmark"),
                           QRectF(row.right() - horizontalPadding - check, row.center().y() - check / 2, check, check),
                           bp.acc.toQColor());
    }
}
