#include "CardCrossFade.h"

#include <QPainter>

CardCrossFade::CardCrossFade(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    fade.setDuration(milliseconds);
    fade.setEasingCurve(QEasingCurve::InOutQuad);
    fade.setStartValue(1.0);
    fade.setEndValue(0.0);
    connect(&fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&fade, &QVariantAnimation::finished, this, [this] {
        hide();
        picture = QPixmap();
    });
    hide();
}

void CardCrossFade::start(const QPixmap &leaving, const QRect &area)
{
    picture = leaving;
    setGeometry(area);
    raise();
    show();
    fade.stop();
    fade.start();
}

double CardCrossFade::leavingOpacity() const
{
    return isRunning() ? fade.currentValue().toDouble() : 0.0;
}

void CardCrossFade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(leavingOpacity());
    painter.drawPixmap(0, 0, picture);
}
