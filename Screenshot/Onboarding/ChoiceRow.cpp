#include "ChoiceRow.h"

#include "BlueprintEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ChoiceRow::ChoiceRow(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , column(new QVBoxLayout)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->setSpacing(5);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // A box layout puts no spacing beside a spacer, so the indicator's room carries its gap itself.
    row->addSpacing(indicatorSize + spacing);
    row->addLayout(column, 1);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void ChoiceRow::setSelected(bool selected)
{
    if (selected == selectedState)
        return;
    selectedState = selected;
    update();
}

QRect ChoiceRow::indicatorRect() const
{
    return {0, indicatorTop, indicatorSize, indicatorSize};
}

QSize ChoiceRow::sizeHint() const
{
    const QSize laidOut = layout()->sizeHint();
    return {laidOut.width(), std::max(laidOut.height(), indicatorTop + indicatorSize)};
}

QSize ChoiceRow::minimumSizeHint() const
{
    return sizeHint();
}

bool ChoiceRow::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void ChoiceRow::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A round indicator: the rows of a list are one choice among several, not boxes to tick each.
    const QRectF ring = QRectF(indicatorRect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (selectedState) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(bp.acc.toQColor());
        painter.drawEllipse(QRectF(indicatorRect()).adjusted(3, 3, -3, -3));
    }
    painter.setPen(QPen(selectedState ? bp.acc.toQColor() : bp.txt2.toQColor(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (hasFocus()) {
        painter.setPen(QPen(bp.acc.toQColor(), 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}
