// The marking of the chosen cell in a picker: an accent wash and border on a rounded rectangle.
#pragma once

#include <QRectF>

class QPainter;
struct BlueprintPalette;

class PickedCell {
public:
    static void paint(QPainter &painter, const QRectF &cell, const BlueprintPalette &palette, bool selected);
};
