// The click toggles the popover; the popover's own handling keeps a click on the open well from reopening it.
#include "WellButton.h"

#include "BPWell.h"
#include "WellLabel.h"

#include <QPainter>
#include <cmath>

WellButton::WellButton(QWidget *parent)
    : ToolbarCell(parent)
    , toggle(new PopoverToggle(this, [this] { return makePicker(); }))
{
    connect(this, &QAbstractButton::clicked, toggle, &PopoverToggle::toggle);
}

QSize WellButton::sizeHint() const
{
    const QSizeF size = WellLabel::size(valueWidth(), keyHint(), blueprint());
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void WellButton::paintCell(QPainter &painter)
{
    const QRectF cell(rect());
    BPWell::paint(painter, cell, 4, blueprint());
    WellLabel::paint(painter, cell, valueWidth(), keyHint(), blueprint(),
                     [this, &painter](const QRectF &value) { paintValue(painter, value); });
}

void WellButton::hideEvent(QHideEvent *event)
{
    toggle->close();
    ToolbarCell::hideEvent(event);
}
