// A toolbar glyph with its key hint under it. A cell without a hint keeps the hint's room, so every cell of the
// bar stands as high; a long hint (the Super+ forms while text is being edited) widens the cell.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QColor;
class QPainter;

class KeyedGlyph {
public:
    static constexpr int minimumWidth = 30;
    static constexpr int minimumHeight = 38;
    static constexpr int glyphHeight = 18;

    static QSize size(const QString &hint);
    // Where the glyph goes within the cell.
    static QRectF glyphRect(const QRectF &cell, const QString &hint);
    // Draws the hint under the glyph's place; nothing for an empty hint.
    static void paintHint(QPainter &painter, const QRectF &cell, const QString &hint, const QColor &ink);
};
