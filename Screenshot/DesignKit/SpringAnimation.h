// A value that moves to its target like a weight on a damped spring, as the design's motion names it: a response
// (the period of the undamped swing, in seconds) and a damping fraction (1 settles without overshoot, less swings
// past the target). A new target takes over from where the value is, at the speed it has, so a change in the
// middle of a swing never jumps.
#pragma once

#include <QObject>
#include <QVariantAnimation>

class SpringAnimation : public QObject {
    Q_OBJECT

public:
    struct Spring {
        double response;
        double dampingFraction;
    };
    struct State {
        double value;
        double velocity;
    };

    // Where a spring that starts in `start` and pulls towards `target` is after that many seconds.
    static State stateAt(Spring spring, State start, double target, double seconds);
    // How long until the swing stays within the tolerance of the target.
    static double settlingSeconds(Spring spring, State start, double target, double tolerance);

    // `tolerance` is the distance from the target that counts as there: the motion then ends on the target.
    SpringAnimation(Spring spring, double value, double tolerance, QObject *parent = nullptr);

    double value() const { return current.value; }
    double target() const { return goal; }
    bool isMoving() const { return timeline.state() == QAbstractAnimation::Running; }
    void setTarget(double target);

signals:
    void valueChanged(double value);

private:
    void follow();

    Spring spring;
    double tolerance;
    State start{};
    State current{};
    double goal;
    // Runs for the settling time; its position is the time since the last target was set.
    QVariantAnimation timeline;
};
