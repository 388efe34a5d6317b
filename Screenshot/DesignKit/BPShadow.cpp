// Three box blurs of the alpha channel approximate a Gaussian blur closely enough for a shadow.
#include "BPShadow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

QImage BPShadow::render(QSizeF shape, double cornerRadius, double blur, QColor colour)
{
    const int margin = static_cast<int>(std::ceil(blur));
    QImage image(static_cast<int>(std::ceil(shape.width())) + 2 * margin,
                 static_cast<int>(std::ceil(shape.height())) + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(QPointF(margin, margin), shape), cornerRadius, cornerRadius);
    }
    // A blur radius is about twice the standard deviation; three boxes of half-width r give sigma near r.
    const int box = std::max(1, static_cast<int>(std::lround(blur / 2)));
    for (int pass = 0; pass < 3; ++pass)
        blurAlpha(image, box);
    return image;
}

void BPShadow::blurAlpha(QImage &image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<QRgb> line;
    const auto blurLine = [&](auto pixelAt, int length) {
        line.assign(length, 0);
        for (int index = 0; index < length; ++index)
            line[index] = *pixelAt(index);
        // Premultiplied pixels blur channel by channel, with a running sum over the window.
        for (int channel = 0; channel < 32; channel += 8) {
            int sum = 0;
            for (int index = -radius; index <= radius; ++index)
                sum += index >= 0 && index < length ? (line[index] >> channel) & 0xFF : 0;
            for (int index = 0; index < length; ++index) {
                QRgb &pixel = *pixelAt(index);
                pixel = (pixel & ~(0xFFu << channel)) | (static_cast<QRgb>(sum / (2 * radius + 1)) << channel);
                const int leaving = index - radius;
                const int entering = index + radius + 1;
                sum -= leaving >= 0 ? (line[leaving] >> channel) & 0xFF : 0;
                sum += entering < length ? (line[entering] >> channel) & 0xFF : 0;
            }
        }
    };
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        blurLine([row](int x) { return row + x; }, width);
    }
    for (int x = 0; x < width; ++x)
        blurLine([&image, x](int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + x; }, height);
}
