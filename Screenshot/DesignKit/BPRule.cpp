// The rule fills its whole rectangle; its size policy keeps it one pixel thin.
#include "BPRule.h"

#include "BlueprintEnvironment.h"

#include <QPainter>

BPRule::BPRule(bool vertical, std::optional<int> length, QWidget *parent)
    : QWidget(parent)
    , vertical(vertical)
    , length(length.value_or(defaultLength))
{
    if (vertical) {
        setFixedSize(1, this->length);
    } else {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

QSize BPRule::sizeHint() const
{
    return vertical ? QSize(1, length) : QSize(1, 1);
}

void BPRule::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), BlueprintEnvironment::palette(this).line.toQColor());
}
