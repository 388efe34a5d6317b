// Hover follows enter and leave events, which Qt sends only while the window is active, as the toolbar wants.
#include "ToolbarCell.h"

#include "BlueprintEnvironment.h"

#include <QPainter>

ToolbarCell::ToolbarCell(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

const BlueprintPalette &ToolbarCell::blueprint() const
{
    return BlueprintEnvironment::palette(this);
}

void ToolbarCell::enterEvent(QEnterEvent *event)
{
    pointerOver = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarCell::leaveEvent(QEvent *event)
{
    pointerOver = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToolbarCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCell(painter);
}

void ToolbarCell::refresh()
{
    updateGeometry();
    resize(sizeHint());
    update();
}
