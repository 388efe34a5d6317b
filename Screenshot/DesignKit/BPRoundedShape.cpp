// The border is inset by half its width; the fill covers the whole shape under it.
#include "BPRoundedShape.h"

#include <QPainter>
#include <algorithm>

void BPRoundedShape::paint(QPainter &painter, const QRectF &rect, double radius, const QColor &fill,
                           const QColor &border, double borderWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    if (borderWidth > 0 && border.alpha() > 0) {
        const double inset = borderWidth / 2;
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        const double innerRadius = std::max(0.0, radius - inset);
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), innerRadius, innerRadius);
    }
    painter.restore();
}
