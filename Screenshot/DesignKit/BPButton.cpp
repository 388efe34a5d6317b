// Size from the label and the style's padding; painting at the style's opacity for the enabled state, with a ring
// inside the edge while the button has the keyboard focus it was given by Tab.
#include "BPButton.h"

#include "BlueprintEnvironment.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr double focusRingWidth = 1.5;

}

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
    if (ringShown && hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(style->focusRingColor(bp), focusRingWidth));
        const double inside = focusRingWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inside, inside, -inside, -inside), BPButtonStyle::cornerRadius,
                                BPButtonStyle::cornerRadius);
    }
    painter.setFont(style->font());
    painter.setPen(style->labelColor(bp, pressed));
    painter.drawText(QRectF(rect()).marginsRemoved(style->padding()), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void BPButton::focusInEvent(QFocusEvent *event)
{
    ringShown = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void BPButton::focusOutEvent(QFocusEvent *event)
{
    ringShown = false;
    QAbstractButton::focusOutEvent(event);
}
