// Cap measures and colours; an inactive cap's fill is a little fainter on the light palette.
#include "BPCapStyle.h"

#include "BPFont.h"
#include "BPRoundedShape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

BPCapStyle BPCapStyle::small(const BlueprintPalette &bp, bool active)
{
    return {
        .font = BPFont::system(9, QFont::DemiBold, true),
        .horizontalPadding = 3,
        .minimumSize = QSizeF(12, 11),
        .radius = 2.5,
        .borderWidth = 0.5,
        .text = (active ? bp.acc : bp.txt2).toQColor(),
        .fill = active ? bp.acc.withOpacity(0.16) : bp.txt2.withOpacity(bp.choose(0.16, 0.13)),
        .border = active ? bp.acc.withOpacity(0.35) : bp.line.toQColor(),
    };
}

BPCapStyle BPCapStyle::large(const BlueprintPalette &bp, bool active)
{
    return {
        .font = BPFont::system(14, QFont::DemiBold, true),
        .horizontalPadding = 7,
        .minimumSize = QSizeF(26, 26),
        .radius = 4,
        .borderWidth = 1,
        .text = (active ? bp.acc : bp.txt).toQColor(),
        .fill = active ? bp.acc.withOpacity(0.16) : bp.txt2.withOpacity(bp.choose(0.16, 0.13)),
        .border = active ? bp.acc.toQColor() : bp.txt2.withOpacity(0.5),
    };
}

QSizeF BPCapStyle::size(const QString &key) const
{
    const QFontMetricsF metrics(font);
    return {std::max(metrics.horizontalAdvance(key) + 2 * horizontalPadding, minimumSize.width()),
            std::max(metrics.height(), minimumSize.height())};
}

void BPCapStyle::paint(QPainter &painter, const QRectF &rect, const QString &key) const
{
    BPRoundedShape::paint(painter, rect, radius, fill, border, borderWidth);
    painter.save();
    painter.setPen(text);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, key);
    painter.restore();
}
