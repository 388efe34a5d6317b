// The arithmetic of the region selection, apart from any widget so tests can tabulate it: which image pixel
// lies under a point, where the loupe and the readouts go, and the rectangle a finished drag delivers. Lengths
// are view points (logical pixels), y grows downwards; `scale` is image pixels per point.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

struct LoupeLayout {
    double zoom = 0;        // points per enlarged image pixel
    int halfWidth = 0;      // image pixels shown on each side of the centre pixel
    QRect source;           // the image pixels shown, cursor pixel in the middle (may reach outside the image)
    QRectF circle;          // the loupe's 160 × 160 square; the loupe is its inscribed circle
    QPointF gridOrigin;     // top-left of the enlarged source, snapped to device pixels
    QRect shown;            // source within the image; empty when none of it is inside
    QRectF shownTarget;     // where `shown` is drawn
    QRectF centreBox;       // outline around the cursor's pixel
};

class RegionSelectGeometry {
public:
    static constexpr double loupeRadius = 80;
    static constexpr double loupeGap = 24;
    static constexpr double edgeMargin = 8;

    // The image pixel under a point, clamped into the image.
    static QPoint pixelAt(QPointF point, double scale, QSize image);
    // The centre of that pixel, where the crosshair runs.
    static QPointF crosshairAt(QPointF point, double scale);
    static LoupeLayout loupe(QPointF cursor, double scale, QSize image, QRectF bounds);

    // "x, y" of the pixel under the cursor, and the top-left of that text.
    static QString coordinateText(QPoint pixel);
    static QPointF coordinateTextOrigin(QPointF cursor, QSizeF textSize, QRectF bounds);
    // "W × H" of the drag in pixels, rounded, and the top-left of that text.
    static QString sizeText(QRectF selection, double scale);
    static QPointF sizeTextOrigin(QRectF selection, QSizeF textSize, QRectF bounds);
    // The dark box behind a readout's text.
    static QRectF readoutBackground(QPointF textOrigin, QSizeF textSize);

    // The rectangle spanned by the drag's two points.
    static QRectF selection(QPointF origin, QPointF current);
    // What a mouse-up delivers: the drag in image pixels with its edges rounded outwards, clipped to the image;
    // nothing for a drag under 1 point or a result under 1 pixel.
    static std::optional<QRect> result(std::optional<QPointF> origin, std::optional<QPointF> current, double scale,
                                       QSize image);
};
