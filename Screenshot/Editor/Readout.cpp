// Both texts are measured with the kit's fixed-width font so widths agree between painting and layout.
#include "Readout.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double readoutSpacing = 4;
constexpr double unitSize = 10;

double valueColumn(const QString &value, double size, std::optional<double> valueWidth)
{
    return valueWidth.value_or(QFontMetricsF(BPFont::system(size, QFont::Normal, true)).horizontalAdvance(value));
}

}

Readout::Readout(const QString &value, const QString &unit, double size, std::optional<double> valueWidth,
                 QWidget *parent)
    : QWidget(parent)
    , shownValue(value)
    , unit(unit)
    , size(size)
    , valueWidth(valueWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Readout::setValue(const QString &value)
{
    if (value == shownValue)
        return;
    shownValue = value;
    updateGeometry();
    update();
}

QSize Readout::sizeHint() const
{
    const double height = QFontMetricsF(BPFont::system(size, QFont::Normal, true)).height();
    return {int(std::ceil(width(shownValue, unit, size, valueWidth))), int(std::ceil(height))};
}

double Readout::width(const QString &value, const QString &unit, double size, std::optional<double> valueWidth)
{
    return valueColumn(value, size, valueWidth) + readoutSpacing +
           QFontMetricsF(BPFont::system(unitSize, QFont::Normal, true)).horizontalAdvance(unit);
}

void Readout::paint(QPainter &painter, const QRectF &rect, const QString &value, const QString &unit, double size,
                    std::optional<double> valueWidth, const BlueprintPalette &bp)
{
    const double column = valueColumn(value, size, valueWidth);
    painter.save();
    painter.setFont(BPFont::system(size, QFont::Normal, true));
    painter.setPen(bp.txt.toQColor());
    painter.drawText(QRectF(rect.left(), rect.top(), column, rect.height()), Qt::AlignRight | Qt::AlignVCenter, value);
    painter.setFont(BPFont::system(unitSize, QFont::Normal, true));
    painter.setPen(bp.txt2.toQColor());
    painter.drawText(QRectF(rect.left() + column + readoutSpacing, rect.top(), rect.width(), rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, unit);
    painter.restore();
}

void Readout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), shownValue, unit, size, valueWidth, BlueprintEnvironment::palette(this));
}
