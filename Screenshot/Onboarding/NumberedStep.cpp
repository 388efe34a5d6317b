#include "NumberedStep.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

NumberedStep::NumberedStep(int number, int badgeTop, QWidget *parent)
    : QWidget(parent)
    , n(number)
    , top(badgeTop)
    , column(new QVBoxLayout)
{
    column->setSpacing(9);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // A box layout puts no spacing beside a spacer, so the badge's room carries its gap itself.
    row->addSpacing(badgeSize + spacing);
    row->addLayout(column, 1);
}

QRect NumberedStep::badgeRect() const
{
    return {0, top, badgeSize, badgeSize};
}

void NumberedStep::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bp.acc.toQColor());
    painter.drawRoundedRect(badgeRect(), 3, 3);
    painter.setPen(bp.accInk.toQColor());
    painter.setFont(BPFont::system(10.5, QFont::DemiBold, true));
    painter.drawText(badgeRect(), Qt::AlignCenter, QString::number(n));
}
