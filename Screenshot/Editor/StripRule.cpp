// The rule is the widget's first pixel column; the gap after it is the rest of the widget's width. Half a
// pixel of the gap is lost to whole-pixel layout.
#include "StripRule.h"

#include "BPRule.h"
#include "BlueprintEnvironment.h"

#include <QPainter>

StripRule::StripRule(bool wellAfter, QWidget *parent)
    : QWidget(parent)
    , gapAfter(wellAfter)
{
    setFixedSize(sizeHint());
}

void StripRule::setWellAfter(bool wellAfter)
{
    if (gapAfter == wellAfter)
        return;
    gapAfter = wellAfter;
    setFixedSize(sizeHint());
}

QSize StripRule::sizeHint() const
{
    return {1 + (gapAfter ? int(wellGap) : 0), BPRule::defaultLength};
}

void StripRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 1, height()), BlueprintEnvironment::palette(this).line.toQColor());
}
