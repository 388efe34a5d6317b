// A brief swell of a widget to draw the eye when something it shows has changed: each change of the trigger
// scales it up to 1.06 and springs it back to 1. Pulses that overlap are not coordinated; each ends at 1.
#pragma once

#include <QGraphicsEffect>

class BPPulse : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)

public:
    static constexpr double peak = 1.06;
    static constexpr int riseMilliseconds = 90;
    static constexpr int holdMilliseconds = 90;
    static constexpr int springMilliseconds = 600;

    // Installs the pulse on the widget (which owns it).
    static BPPulse *attach(QWidget *widget, int trigger = 0);

    int trigger() const { return triggerValue; }
    // A new value starts a pulse; the same value does nothing.
    void setTrigger(int trigger);
    double scale() const { return scaleValue; }
    void setScale(double scale);

protected:
    explicit BPPulse(QObject *parent, int trigger);
    void draw(QPainter *painter) override;
    QRectF boundingRectFor(const QRectF &rect) const override;

private:
    void pulse();
    void animateTo(double target, int milliseconds, const QEasingCurve &curve);

    int triggerValue;
    double scaleValue = 1;
};
