// The marking of a toolbar cell: a wash of the accent colour behind an active or hovered cell and an accent
// border over an active one, both rounded and inset one pixel from the cell's edge.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
struct BlueprintPalette;

class CellHighlight {
public:
    static QColor washColor(const BlueprintPalette &palette, bool active, bool hovering);
    static QColor borderColor(const BlueprintPalette &palette, bool active);
    // Paint the wash before the cell's content and the border after it.
    static void paintBehind(QPainter &painter, const QRectF &cell, const BlueprintPalette &palette, bool active,
                            bool hovering);
    static void paintOver(QPainter &painter, const QRectF &cell, const BlueprintPalette &palette, bool active);
};
