// Cells are half a pixel apart; the clip rounds the outer corners only.
#include "MosaicGlyph.h"

#include <QPainter>
#include <QPainterPath>

void MosaicGlyph::paint(QPainter &painter, const QPointF &topLeft, int n, std::span<const double> shades)
{
    if (n <= 0 || shades.size() < size_t(n) * size_t(n))
        return;
    constexpr double gap = 0.5;
    const double cell = (side - gap * (n - 1)) / n;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(topLeft, QSizeF(side, side)), 2, 2);
    painter.setClipPath(clip);
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            const double grey = shades[size_t(row * n + column)];
            painter.fillRect(QRectF(topLeft.x() + column * (cell + gap), topLeft.y() + row * (cell + gap), cell, cell),
                             QColor::fromRgbF(float(grey), float(grey), float(grey)));
        }
    }
    painter.restore();
}
