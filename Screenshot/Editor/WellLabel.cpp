// Left to right with 4 pixels between the parts and 6 at either end; the parts are centred vertically.
#include "WellLabel.h"

#include "BPCapStyle.h"
#include "BlueprintPalette.h"
#include "SymbolImage.h"

#include <QPainter>

namespace {

constexpr double wellInset = 6;
constexpr double wellSpacing = 4;
constexpr double chevron = 8;

}

// Must add up the same parts as paint. A value 26 wide without a key gives 6 + 26 + 4 + 8 + 6 =
// 50; a key cap 14 wide adds 14 + 4 and makes it 68.
QSizeF WellLabel::size(double valueWidth, const QString &key, const BlueprintPalette &bp)
{
    double width = wellInset + valueWidth + wellSpacing + chevron + wellInset;
    if (!key.isEmpty())
        width += BPCapStyle::small(bp, false).size(key).width() + wellSpacing;
    return {width, height};
}

void WellLabel::paint(QPainter &painter, const QRectF &rect, double valueWidth, const QString &key,
                      const BlueprintPalette &bp, const std::function<void(const QRectF &)> &paintValue)
{
    double x = rect.left() + wellInset;
    // Called without a check, so paintValue must not be empty. It gets the full height of the
    // well.
    paintValue(QRectF(x, rect.top(), valueWidth, rect.height()));
    // From here x is the left edge of the next part: after a value 26 wide it stands at 36, where
    // the chevron goes if there is no key.
    x += valueWidth + wellSpacing;
    if (!key.isEmpty()) {
        const BPCapStyle cap = BPCapStyle::small(bp, false);
        const QSizeF capSize = cap.size(key);
        cap.paint(painter, QRectF(QPointF(x, rect.center().y() - capSize.height() / 2), capSize), key);
        x += capSize.width() + wellSpacing;
    }
    SymbolImage::paint(painter, QStringLiteral("chevron.down"),
                       QRectF(x, rect.center().y() - chevron / 2, chevron, chevron), bp.txt2.toQColor());
}
