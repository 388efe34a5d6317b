#include "ColorWellButton.h"

#include "BlueprintPalette.h"

#include <QColorDialog>
#include <QPainter>

ColorWellButton::ColorWellButton(QWidget *parent)
    : QAbstractButton(parent)
    , choose([](const QColor &initial, QWidget *owner) { return QColorDialog::getColor(initial, owner); })
{
    setToolTip(tr("Custom color"));
    setAccessibleName(tr("Custom color"));
    connect(this, &QAbstractButton::clicked, this, &ColorWellButton::pick);
}

void ColorWellButton::setColor(const ToolColor &color)
{
    shown = color;
    update();
}

QSize ColorWellButton::sizeHint() const
{
    return {44, 24};
}

void ColorWellButton::pick()
{
    const QColor chosen = choose(QColor(shown.r, shown.g, shown.b), window());
    if (!chosen.isValid())
        return;
    const std::optional<ToolColor> color = ToolColor::fromColor(chosen);
    if (!color)
        return;
    setColor(*color);
    emit colorChosen(*color);
}

void ColorWellButton::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintPalette::forAppearance(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(bp.line.toQColor(), 1));
    painter.setBrush(bp.panel.toQColor());
    painter.drawRoundedRect(frame, 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(shown.r, shown.g, shown.b));
    painter.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 3, 3);
}
