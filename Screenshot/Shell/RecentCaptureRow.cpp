#include "RecentCaptureRow.h"

#include "BlueprintPalette.h"
#include "RecentTimeLabel.h"
#include "SymbolImage.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double horizontalInset = 6;
constexpr double verticalInset = 5;
constexpr double thumbnailTextSpacing = 10;
constexpr double rowWidth = 280;

QFont sizedFont(const QFont &base, double points, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

}

RecentCaptureRow::RecentCaptureRow(const RecentCapture &record, QWidget *parent)
    : QWidget(parent)
    , capture(record)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void RecentCaptureRow::setThumbnail(const QImage &thumbnail)
{
    // A 512-pixel thumbnail is drawn a fifth of its size: the row keeps only that much, and paints it 1:1.
    image = fittedThumbnail(thumbnail, devicePixelRatioF());
    update();
}

QSize RecentCaptureRow::sizeHint() const
{
    return QSize(int(rowWidth), int(std::ceil(thumbnailBox.height() + 2 * verticalInset)));
}

RecentCaptureRow::Fit RecentCaptureRow::fitThumbnail(QSize pixels, double scale)
{
    if (pixels.width() <= 0 || pixels.height() <= 0 || scale <= 0)
        return Fit{QSizeF(), true};
    const double factor = std::min(thumbnailBox.width() * scale / pixels.width(),
                                   thumbnailBox.height() * scale / pixels.height());
    if (factor >= 1) {
        const double whole = std::floor(factor);
        return Fit{QSizeF(pixels.width() * whole / scale, pixels.height() * whole / scale), false};
    }
    // A smoothly downscaled copy of whole pixels, at least one each way.
    const double width = std::max(1.0, std::round(pixels.width() * factor));
    const double height = std::max(1.0, std::round(pixels.height() * factor));
    return Fit{QSizeF(width / scale, height / scale), true};
}

QImage RecentCaptureRow::fittedThumbnail(const QImage &thumbnail, double scale)
{
    const Fit fit = fitThumbnail(thumbnail.size(), scale);
    if (!fit.smooth || fit.points.isEmpty())
        return thumbnail;
    const QSize pixels(int(std::lround(fit.points.width() * scale)), int(std::lround(fit.points.height() * scale)));
    if (pixels == thumbnail.size())
        return thumbnail;
    return thumbnail.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void RecentCaptureRow::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &palette = BlueprintPalette::forDesktop();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = highlighted || underMouse();
    const QColor secondary = palette.txt2.toQColor();
    if (active) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 5, 5);
        QColor fill = secondary;
        fill.setAlphaF(0.15f);
        painter.fillPath(background, fill);
    }

    const QRectF box(horizontalInset, verticalInset, thumbnailBox.width(), thumbnailBox.height());
    QPainterPath boxShape;
    boxShape.addRoundedRect(box, 3, 3);
    QColor placeholder = secondary;
    placeholder.setAlphaF(0.12f);
    painter.fillPath(boxShape, placeholder);
    const Fit fit = fitThumbnail(image.size(), devicePixelRatioF());
    if (!fit.points.isEmpty()) {
        painter.save();
        painter.setClipPath(boxShape);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, fit.smooth);
        QRectF target(QPointF(), fit.points);
        target.moveCenter(box.center());
        painter.drawImage(target, image);
        painter.restore();
    }

    const double textLeft = box.right() + thumbnailTextSpacing;
    const QFont timeFont = sizedFont(font(), 10, QFont::Medium);
    const QFont sizeFont = sizedFont(font(), 8.5, QFont::Normal);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF sizeMetrics(sizeFont);
    const bool hasSize = capture.width >= 1;
    const double textHeight = timeMetrics.height() + (hasSize ? 2 + sizeMetrics.height() : 0);
    double y = (height() - textHeight) / 2;
    painter.setFont(timeFont);
    painter.setPen(palette.txt.toQColor());
    painter.drawText(QPointF(textLeft, y + timeMetrics.ascent()), recentTimeLabel(capture.takenAt));
    if (hasSize) {
        y += timeMetrics.height() + 2;
        painter.setFont(sizeFont);
        painter.setPen(secondary);
        painter.drawText(QPointF(textLeft, y + sizeMetrics.ascent()),
                         QStringLiteral("%1 × %2").arg(capture.width).arg(capture.height));
    }
    if (capture.edited) {
        const QRectF pencil(width() - horizontalInset - 14, (height() - 14) / 2.0, 14, 14);
        SymbolImage::paint(painter, QStringLiteral("square.and.pencil"), pencil, secondary);
    }
}

void RecentCaptureRow::setHighlighted(bool on)
{
    if (highlighted == on)
        return;
    highlighted = on;
    update();
}

void RecentCaptureRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && owner && owner->isEnabled())
        owner->trigger();
}
