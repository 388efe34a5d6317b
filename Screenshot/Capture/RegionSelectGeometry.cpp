// The loupe flips to the other side of the cursor per axis when it would pass the screen's edge less 8 points;
// the readouts do likewise, so all three stay on screen in every corner.
#include "RegionSelectGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The loupe centre on one axis: below/right of the cursor, or above/left when that would pass the edge.
double loupeCentre(double cursor, double boundsMax)
{
    // The offset is 24 + 80 = 104 points, so the far rim lies 184 points past the cursor. With
    // boundsMax 1920 the limit is 1912: a cursor at 1728 still gets 1832, while one at 1800 would
    // reach 1984 and gets 1696 instead.
    const double offset = RegionSelectGeometry::loupeGap + RegionSelectGeometry::loupeRadius;
    const double below = cursor + offset;
    return below + RegionSelectGeometry::loupeRadius > boundsMax - RegionSelectGeometry::edgeMargin ? cursor - offset
                                                                                                   : below;
}

// Rounds to the nearest device pixel boundary: at scale 2, 10.3 becomes 21 / 2 = 10.5.
double snapped(double value, double scale)
{
    return std::round(value * scale) / scale;
}

}

QPoint RegionSelectGeometry::pixelAt(QPointF point, double scale, QSize image)
{
    // Clamping happens in double, before the cast, so a point far outside cannot overflow the int.
    // The max with 0 keeps the clamp's bounds in order for an empty image, which yields 0. At
    // scale 1.5 and width 1920, x = 1280 gives 1920 and is held to 1919.
    const auto clampedFloor = [scale](double v, int size) {
        return static_cast<int>(std::clamp(std::floor(v * scale), 0.0, std::max(0, size - 1) * 1.0));
    };
    return {clampedFloor(point.x(), image.width()), clampedFloor(point.y(), image.height())};
}

QPointF RegionSelectGeometry::crosshairAt(QPointF point, double scale)
{
    // Unlike pixelAt this does not clamp. At scale 2, x = 10.3 lies in pixel 20, whose centre is
    // 20.5 / 2 = 10.25.
    return {(std::floor(point.x() * scale) + 0.5) / scale, (std::floor(point.y() * scale) + 0.5) / scale};
}

LoupeLayout RegionSelectGeometry::loupe(QPointF cursor, double scale, QSize image, QRectF bounds)
{
    LoupeLayout layout;
    // An image pixel is enlarged to 32 device pixels whatever the scale, which is 16 points at
    // scale 2.
    layout.zoom = 32 / scale;
    // The smallest half width whose 2h + 1 pixels still span the loupe. At scale 1, 80 / 32 - 0.5
    // = 2, so 5 pixels fill 160 points exactly; at scale 2, 4.5 rounds up to 5, and 11 pixels
    // cover 176.
    layout.halfWidth = static_cast<int>(std::max(0.0, std::ceil(loupeRadius / layout.zoom - 0.5)));
    const int h = layout.halfWidth;
    const QPoint pixel = pixelAt(cursor, scale, image);
    layout.source = QRect(pixel.x() - h, pixel.y() - h, 2 * h + 1, 2 * h + 1);

    const QPointF centre(loupeCentre(cursor.x(), bounds.right()), loupeCentre(cursor.y(), bounds.bottom()));
    layout.circle = QRectF(centre.x() - loupeRadius, centre.y() - loupeRadius, 2 * loupeRadius, 2 * loupeRadius);
    // Going back h + 0.5 enlarged pixels puts the middle of the cursor's pixel at the loupe's
    // centre, give or take the snapping.
    layout.gridOrigin = QPointF(snapped(centre.x() - (h + 0.5) * layout.zoom, scale),
                                snapped(centre.y() - (h + 0.5) * layout.zoom, scale));

    layout.shown = layout.source.intersected(QRect(QPoint(0, 0), image));
    if (!layout.shown.isEmpty()) {
        // Pixels cut off at the left or top push the target in by as many enlarged pixels, so the
        // rest keep their places: at scale 1 with the cursor on pixel 0, source starts at -2 and
        // the offset is 64 points.
        const QPointF offset = QPointF(layout.shown.topLeft() - layout.source.topLeft()) * layout.zoom;
        layout.shownTarget = QRectF(layout.gridOrigin + offset,
                                    QSizeF(layout.shown.width() * layout.zoom, layout.shown.height() * layout.zoom));
    }
    // Half a device pixel outwards, so that a pen one device pixel wide, centred on the box, runs
    // around the enlarged pixel and not over it.
    const double grow = 0.5 / scale;
    layout.centreBox = QRectF(layout.gridOrigin + QPointF(h * layout.zoom, h * layout.zoom),
                              QSizeF(layout.zoom, layout.zoom))
                           .adjusted(-grow, -grow, grow, grow);
    return layout;
}

QString RegionSelectGeometry::coordinateText(QPoint pixel)
{
    return QStringLiteral("%1, %2").arg(pixel.x()).arg(pixel.y());
}

QPointF RegionSelectGeometry::coordinateTextOrigin(QPointF cursor, QSizeF textSize, QRectF bounds)
{
    // Starts on the left, opposite the loupe's usual side. The left edge is taken as 0, so bounds
    // must begin there. A text 60 wide at cursor 90 would start at 6, under the margin, and goes
    // to 106.
    double x = cursor.x() - 24 - textSize.width();
    if (x < edgeMargin)
        x = cursor.x() + 16;
    double y = cursor.y() + 12;
    if (y + textSize.height() > bounds.bottom() - edgeMargin)
        y = cursor.y() - 16 - textSize.height();
    return {x, y};
}

QString RegionSelectGeometry::sizeText(QRectF selection, double scale)
{
    // Rounds the length itself, so it can differ from result(), which rounds each edge outwards:
    // at scale 1, a drag from 0.3 to 10.7 reads 10 but delivers 11.
    const auto pixels = [scale](double points) { return static_cast<long long>(std::round(points * scale)); };
    return QStringLiteral("%1 × %2").arg(pixels(selection.width())).arg(pixels(selection.height()));
}

QPointF RegionSelectGeometry::sizeTextOrigin(QRectF selection, QSizeF textSize, QRectF bounds)
{
    double x = selection.right() + 8;
    if (x + textSize.width() > bounds.right() - edgeMargin)
        x = selection.right() - textSize.width() - 8;
    double y = selection.bottom() + 8;
    if (y + textSize.height() > bounds.bottom() - edgeMargin)
        y = selection.top() - textSize.height() - 12;
    return {x, y};
}

QRectF RegionSelectGeometry::readoutBackground(QPointF textOrigin, QSizeF textSize)
{
    // The view finds the text's origin again by adding these 4 points to the box's top-left
    // corner, so both places must change together.
    return QRectF(textOrigin, textSize).adjusted(-4, -4, 4, 4);
}

QRectF RegionSelectGeometry::selection(QPointF origin, QPointF current)
{
    // Ordering the corners gives a width and height of at least 0 whichever way the drag went.
    return QRectF(QPointF(std::min(origin.x(), current.x()), std::min(origin.y(), current.y())),
                  QPointF(std::max(origin.x(), current.x()), std::max(origin.y(), current.y())));
}

std::optional<QRect> RegionSelectGeometry::result(std::optional<QPointF> origin, std::optional<QPointF> current,
                                                  double scale, QSize image)
{
    // A release without a press before it has no origin and ends here.
    if (!origin || !current)
        return std::nullopt;
    const QRectF s = selection(*origin, *current);
    // Measured in points before scaling, so a plain click gives nothing at any scale.
    if (s.width() < 1 || s.height() < 1)
        return std::nullopt;
    const int left = static_cast<int>(std::floor(s.left() * scale));
    const int top = static_cast<int>(std::floor(s.top() * scale));
    const int right = static_cast<int>(std::ceil(s.right() * scale));
    const int bottom = static_cast<int>(std::ceil(s.bottom() * scale));
    // QRect's second corner is inclusive, hence the - 1. At scale 1.5, a drag from 10 to 20.5 has
    // edges 15 and 31, and pixels 15 to 30 make 16.
    const QRect clipped = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(QRect(QPoint(0, 0), image));
    if (clipped.width() < 1 || clipped.height() < 1)
        return std::nullopt;
    return clipped;
}
