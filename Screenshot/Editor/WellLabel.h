// The label of every popover-opening well of the toolbar: its value, the key cap of its shortcut when it has
// one, and a small down chevron, 24 pixels high.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;
struct BlueprintPalette;

class WellLabel {
public:
    static constexpr double height = 24;

    static QSizeF size(double valueWidth, const QString &key, const BlueprintPalette &palette);
    // Draws the key cap and chevron, and hands the value's rectangle to paintValue.
    static void paint(QPainter &painter, const QRectF &rect, double valueWidth, const QString &key,
                      const BlueprintPalette &palette, const std::function<void(const QRectF &)> &paintValue);
};
