// One captured or opened picture as the editor receives it. The tool model passes it on unchanged; converting
// the stored style between points and image pixels reads only its scale.
#pragma once

#include <QImage>
#include <algorithm>

class CapturedImage {
public:
    CapturedImage() = default;
    CapturedImage(QImage image, double scale)
        : pixels(std::move(image))
        , pixelsPerPoint(scale)
    {
    }

    const QImage &image() const { return pixels; }
    // Image pixels per point, never below 0.01 so a division by it stays finite.
    double scale() const { return std::max(0.01, pixelsPerPoint); }

private:
    QImage pixels;
    double pixelsPerPoint = 1.0;
};
