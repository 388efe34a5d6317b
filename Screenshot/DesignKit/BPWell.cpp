// The well's wash is stronger on the dark palette, where the window colour differs less from the panels.
#include "BPWell.h"

#include "BPRoundedShape.h"
#include "BlueprintEnvironment.h"

#include <QPainter>

BPWell::BPWell(double radius, QWidget *parent)
    : QWidget(parent)
    , radius(radius)
{
}

void BPWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), radius, BlueprintEnvironment::palette(this));
}

void BPWell::paint(QPainter &painter, const QRectF &rect, double radius, const BlueprintPalette &bp)
{
    BPRoundedShape::paint(painter, rect, radius, bp.chrome.withOpacity(bp.choose(0.75, 0.5)), bp.line.toQColor());
}
