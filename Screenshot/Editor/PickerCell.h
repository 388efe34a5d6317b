// One choice in a picker grid (a width, an arrowhead): its glyph, marked as picked while it is the current one.
#pragma once

#include "ToolbarCell.h"

#include <functional>

class PickerCell : public ToolbarCell {
    Q_OBJECT

public:
    using GlyphPainter = std::function<void(QPainter &, const QRectF &)>;

    PickerCell(const QSize &size, GlyphPainter paintGlyph, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected; }
    void setCellSize(const QSize &size);
    QSize sizeHint() const override { return cellSize; }

protected:
    void paintCell(QPainter &painter) override;

private:
    QSize cellSize;
    GlyphPainter paintGlyph;
    bool selected = false;
};
