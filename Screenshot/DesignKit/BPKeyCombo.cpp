// The caps sit in a row, vertically centred on the tallest.
#include "BPKeyCombo.h"

#include "BPCapStyle.h"
#include "BlueprintEnvironment.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// Lays out and draws a row of key caps. capRects is the single source of geometry: sizeHint takes
// its extent from it and paintEvent draws into it, so both agree as long as each builds the same
// large cap style. The palette is looked up on each call rather than stored.
BPKeyCombo::BPKeyCombo(const QStringList &keys, bool active, QWidget *parent)
    : QWidget(parent)
    , keyNames(keys)
    , active(active)
{
    setAccessibleName(keys.join(QLatin1Char(' ')));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BPKeyCombo::setActive(bool newActive)
{
    if (active == newActive)
        return;
    active = newActive;
    update();
}

QList<QRectF> BPKeyCombo::capRects() const
{
    const BPCapStyle style = BPCapStyle::large(BlueprintEnvironment::palette(this), active);
    double height = 0;
    for (const QString &key : keyNames)
        height = std::max(height, style.size(key).height());
    // Caps of widths 20 and 30 start at x 0 and 24; each cap shorter than the tallest is moved
    // down by half the difference.
    QList<QRectF> rects;
    double x = 0;
    for (const QString &key : keyNames) {
        const QSizeF size = style.size(key);
        rects.append(QRectF(QPointF(x, (height - size.height()) / 2), size));
        x += size.width() + spacing;
    }
    return rects;
}

QSize BPKeyCombo::sizeHint() const
{
    const QList<QRectF> rects = capRects();
    if (rects.isEmpty())
        return {0, 0};
    double height = 0;
    for (const QRectF &rect : rects)
        height = std::max(height, rect.bottom());
    // The last cap's right edge leaves out the trailing gap; rounding up keeps fractional caps
    // from being cut.
    return {static_cast<int>(std::ceil(rects.back().right())), static_cast<int>(std::ceil(height))};
}

void BPKeyCombo::paintEvent(QPaintEvent *)
{
    const BPCapStyle style = BPCapStyle::large(BlueprintEnvironment::palette(this), active);
    QPainter painter(this);
    // Given less width than they need, the caps are drawn smaller, in proportion and centred, rather than cut.
    const QSize natural = sizeHint();
    if (natural.width() > width() && width() > 0) {
        const double scale = double(width()) / natural.width();
        // With a natural size of 100 by 30 and a width of 80, the scale is 0.8 and the row moves
        // down (30 - 24) / 2 = 3, at full height.
        painter.translate(0, (height() - natural.height() * scale) / 2);
        painter.scale(scale, scale);
    }
    const QList<QRectF> rects = capRects();
    for (qsizetype index = 0; index < rects.size(); ++index)
        style.paint(painter, rects[index], keyNames[index]);
}
