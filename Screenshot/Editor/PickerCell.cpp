// The picked marking lies under the glyph.
#include "PickerCell.h"

#include "PickedCell.h"

PickerCell::PickerCell(const QSize &size, GlyphPainter paintGlyph, QWidget *parent)
    : ToolbarCell(parent)
    , cellSize(size)
    , paintGlyph(std::move(paintGlyph))
{
    setFixedSize(size);
}

void PickerCell::setSelected(bool newSelected)
{
    if (selected == newSelected)
        return;
    selected = newSelected;
    update();
}

void PickerCell::setCellSize(const QSize &size)
{
    if (cellSize == size)
        return;
    cellSize = size;
    setFixedSize(size);
}

void PickerCell::paintCell(QPainter &painter)
{
    const QRectF cell(rect());
    PickedCell::paint(painter, cell, blueprint(), selected);
    paintGlyph(painter, cell);
}
