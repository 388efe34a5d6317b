// The kit's one shape: a rounded rectangle filled, with a border drawn inside its edge so it stays within the
// shape.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

class BPRoundedShape {
public:
    static void paint(QPainter &painter, const QRectF &rect, double radius, const QColor &fill, const QColor &border,
                      double borderWidth = 1);
};
