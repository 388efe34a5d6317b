#include "WarningMark.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int side = 12;

QPixmap blank()
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}

QPixmap WarningMark::warning(const QColor &color)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(side / 2.0, 0.5);
    triangle.lineTo(side - 0.5, side - 1);
    triangle.lineTo(0.5, side - 1);
    triangle.closeSubpath();
    painter.fillPath(triangle, color);
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(side / 2.0, 4), QPointF(side / 2.0, 7.2));
    painter.drawPoint(QPointF(side / 2.0, 9.2));
    return pixmap;
}

QPixmap WarningMark::passed(const QColor &color)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(3.3, 6.2), QPointF(5.2, 8.1), QPointF(8.8, 4.2)}));
    return pixmap;
}
