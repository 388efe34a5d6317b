// The glyph row and the hint line form one stack, 2 pixels apart, centred in the cell.
#include "KeyedGlyph.h"

#include "BPKeyLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double glyphHintSpacing = 2;

double hintHeight()
{
    return QFontMetricsF(BPKeyLabel::labelFont()).height();
}

double stackTop(const QRectF &cell)
{
    return cell.top() + (cell.height() - (KeyedGlyph::glyphHeight + glyphHintSpacing + hintHeight())) / 2;
}

}

QSize KeyedGlyph::size(const QString &hint)
{
    const double hintWidth = QFontMetricsF(BPKeyLabel::labelFont()).horizontalAdvance(hint);
    return {std::max(minimumWidth, int(std::ceil(hintWidth)) + 4), minimumHeight};
}

QRectF KeyedGlyph::glyphRect(const QRectF &cell, const QString &)
{
    return {cell.left(), stackTop(cell), cell.width(), double(glyphHeight)};
}

void KeyedGlyph::paintHint(QPainter &painter, const QRectF &cell, const QString &hint, const QColor &ink)
{
    if (hint.isEmpty())
        return;
    painter.save();
    painter.setFont(BPKeyLabel::labelFont());
    painter.setPen(ink);
    const QRectF line(cell.left(), stackTop(cell) + glyphHeight + glyphHintSpacing, cell.width(), hintHeight());
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, hint);
    painter.restore();
}
