#include "OptionTitle.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QPainter>

OptionTitle::OptionTitle(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(BPFont::system(13, QFont::Medium));
    setContentsMargins(0, 2, 0, 0);
}

void OptionTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(BlueprintEnvironment::palette(this).txt.toQColor());
    painter.setFont(font());
    painter.drawText(contentsRect(), int(Qt::AlignLeft | Qt::AlignTop), text());
}
