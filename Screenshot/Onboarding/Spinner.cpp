/*
 * Advances an angle by timer while the widget is shown and paints a 100-degree arc at that angle
 * over a faint full ring; hiding stops the timer but keeps the angle.
 */
#include "Spinner.h"

#include "BlueprintEnvironment.h"

#include <QPainter>

Spinner::Spinner(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Busy"));
    timer.setInterval(frameMilliseconds);
    connect(&timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 80 ms make a turn in about 0.96 seconds; 330 wraps to 0.
        turn = (turn + stepDegrees) % 360;
        update();
    });
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    // A hidden spinner costs no timer ticks.
    timer.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel pen reaches 1 pixel beyond the ring, so a 1.5-pixel inset keeps it unclipped.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor track = bp.txt2.toQColor();
    track.setAlphaF(0.25f);
    painter.setPen(QPen(track, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(bp.txt2.toQColor(), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts sixteenths of a degree, anticlockwise: minus turns it clockwise.
    painter.drawArc(ring, -turn * 16, 100 * 16);
}
