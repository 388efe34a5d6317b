// The cache is used on the GUI thread only. Its keys carry the ink, so a change of palette renders new pictures
// for the new ink and keeps the old ones.
#include "ArrowWidthGlyph.h"

#include "EnumRawValues.h"

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include <QHash>
#include <QPainter>
#include <charconv>
#include <string>

namespace {

ArrowWidthGlyph::PreviewRenderer previewRenderer = &vantle_export_arrow_head_preview;

QHash<QString, QImage> &imageCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

}

void ArrowWidthGlyph::paintCapsule(QPainter &painter, const QRectF &frame, const QColor &ink, double width,
                                   double height)
{
    const QRectF capsule(frame.center().x() - width / 2, frame.center().y() - height / 2, width, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawRoundedRect(capsule, height / 2, height / 2);
    painter.restore();
}

QString ArrowWidthGlyph::numberText(double value)
{
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, written.ptr);
    if (text.find_first_not_of("-0123456789") == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

uint32_t ArrowWidthGlyph::colorWord(const BPColor &ink)
{
    const auto byte = [](double component) { return uint32_t(int(component * 255)) & 0xFF; };
    return byte(ink.r) << 24 | byte(ink.g) << 16 | byte(ink.b) << 8 | 0xFF;
}

QString ArrowWidthGlyph::cacheKey(ArrowHeadStyle style, double stroke, uint32_t word, const QSizeF &cell)
{
    return rawValue(style) + QLatin1Char(' ') + numberText(stroke) + QLatin1Char(' ') + QString::number(word) +
           QLatin1Char(' ') + numberText(cell.width()) + QLatin1Char('x') + numberText(cell.height());
}

std::optional<QImage> ArrowWidthGlyph::makeImage(ArrowHeadStyle style, double stroke, const BPColor &ink,
                                                 const QSizeF &cell)
{
    const uint32_t word = colorWord(ink);
    const QString key = cacheKey(style, stroke, word, cell);
    if (const auto cached = imageCache().constFind(key); cached != imageCache().constEnd())
        return *cached;
    const auto width = int32_t(cell.width() * 2);
    const auto height = int32_t(cell.height() * 2);
    const auto strokePixels = float(stroke * 2);
    // The engine refuses empty pictures and strokes; they are simply not drawn.
    if (width <= 0 || height <= 0 || !(strokePixels > 0))
        return std::nullopt;
    size_t length = 0;
    uint8_t *bytes = previewRenderer(int32_t(style), width, height, strokePixels, word, &length);
    if (!bytes)
        return std::nullopt;
    QImage image = QImage::fromData(bytes, int(length), "PNG");
    vantle_free(bytes);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(2);
    imageCache().insert(key, image);
    return image;
}

void ArrowWidthGlyph::paint(QPainter &painter, const QRectF &frame, ArrowHeadStyle style, double widthPt,
                            const BPColor &ink, const QSizeF &cell, double maxPt)
{
    const double stroke = maxPt * widthPt / 11;
    if (const std::optional<QImage> image = makeImage(style, stroke, ink, cell)) {
        painter.drawImage(QPointF(frame.center().x() - cell.width() / 2, frame.center().y() - cell.height() / 2),
                          *image);
        return;
    }
    paintCapsule(painter, frame, ink.toQColor(), cell.width() * 0.7, widthPt);
}

void ArrowWidthGlyph::setPreviewRenderer(PreviewRenderer renderer)
{
    previewRenderer = renderer ? renderer : &vantle_export_arrow_head_preview;
}

void ArrowWidthGlyph::clearCache()
{
    imageCache().clear();
}

int ArrowWidthGlyph::cachedImageCount()
{
    return int(imageCache().size());
}
