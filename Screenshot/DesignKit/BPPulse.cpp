// The rise is an ease-out; the return an elastic ease that overshoots a little, like a lightly damped spring.
#include "BPPulse.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

// Swells a widget by drawing its pixmap scaled. A changed trigger runs pulse, which animates the
// scale property up and later back to 1; every step passes through setScale, which asks for a
// repaint, and draw applies the value.
BPPulse *BPPulse::attach(QWidget *widget, int trigger)
{
    auto *pulse = new BPPulse(widget, trigger);
    widget->setGraphicsEffect(pulse);
    return pulse;
}

BPPulse::BPPulse(QObject *parent, int trigger)
    : QGraphicsEffect(parent)
    , triggerValue(trigger)
{
}

void BPPulse::setTrigger(int trigger)
{
    if (trigger == triggerValue)
        return;
    triggerValue = trigger;
    pulse();
}

void BPPulse::setScale(double scale)
{
    scaleValue = scale;
    updateBoundingRect();
    update();
}

void BPPulse::pulse()
{
    animateTo(peak, riseMilliseconds, QEasingCurve::OutCubic);
    // The timer counts from the start of the rise, so at 90 ms it is due just as the 90 ms rise
    // ends. With this as its context, the call is dropped if the effect is destroyed first.
    QTimer::singleShot(holdMilliseconds, this, [this] {
        QEasingCurve spring(QEasingCurve::OutElastic);
        spring.setAmplitude(1);
        spring.setPeriod(0.45);
        animateTo(1, springMilliseconds, spring);
    });
}

void BPPulse::animateTo(double target, int milliseconds, const QEasingCurve &curve)
{
    // No start value is set, so the animation begins at the current scale, even midway through
    // another pulse.
    auto *animation = new QPropertyAnimation(this, "scale", this);
    animation->setDuration(milliseconds);
    animation->setEndValue(target);
    animation->setEasingCurve(curve);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF BPPulse::boundingRectFor(const QRectF &rect) const
{
    // Room for the largest swell and the spring's overshoot.
    const double grow = (peak - 1) * 1.5;
    return rect.adjusted(-rect.width() * grow, -rect.height() * grow, rect.width() * grow, rect.height() * grow);
}

void BPPulse::draw(QPainter *painter)
{
    if (qFuzzyCompare(scaleValue, 1.0)) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset);
    // Scaling about the centre makes the widget grow evenly on all sides.
    const QPointF centre = QRectF(offset, source.deviceIndependentSize()).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(centre);
    painter->scale(scaleValue, scaleValue);
    painter->translate(-centre);
    painter->drawPixmap(offset, source);
    painter->restore();
}
