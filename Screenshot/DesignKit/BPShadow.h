// A soft drop shadow of a rounded rectangle, as an image to draw behind it.
#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

class BPShadow {
public:
    // The shadow of a rounded rectangle of the size, blurred by the radius; the shape sits at (blur, blur) in
    // the image, which is larger than the shape by the blur on every side.
    static QImage render(QSizeF shape, double cornerRadius, double blur, QColor colour);

private:
    static void blurAlpha(QImage &image, int radius);
};
