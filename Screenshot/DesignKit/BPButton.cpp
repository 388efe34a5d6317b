// Size from the label and the style's padding; painting at the style's opacity for the enabled state.
#include "BPButton.h"

#include "BlueprintEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

BPButton::BPButton(const QString &text, std::unique_ptr<BPButtonStyle> style, QWidget *parent)
    : QAbstractButton(parent)
    , style(std::move(style))
{
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

BPButton::~BPButton() = default;

QSize BPButton::sizeHint() const
{
    const QFontMetricsF metrics(style->font());
    const QMarginsF padding = style->padding();
    const double width = metrics.horizontalAdvance(text()) + padding.left() + padding.right();
    const double height = style->height().value_or(metrics.height() + padding.top() + padding.bottom());
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

void BPButton::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    const bool pressed = isDown();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(BPButtonStyle::opacity(isEnabled()));
    style->paintBackground(painter, QRectF(rect()), bp, pressed);
    painter.setFont(style->font());
    painter.setPen(style->labelColor(bp, pressed));
    painter.drawText(QRectF(rect()).marginsRemoved(style->padding()), Qt::AlignCenter | Qt::TextSingleLine, text());
}
