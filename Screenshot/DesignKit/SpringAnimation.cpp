// The spring's motion in closed form, so the value at any time follows from the state at the last change of
// target: no stepping error, and the same answer at any frame rate.
#include "SpringAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The spring's natural angular frequency, from its response.
double naturalFrequency(SpringAnimation::Spring spring)
{
    return 2 * std::numbers::pi / std::max(spring.response, 1e-3);
}

// A damping fraction of 1 or more is taken as critical damping: the design's springs never need slower.
double dampingOf(SpringAnimation::Spring spring)
{
    return std::clamp(spring.dampingFraction, 0.01, 1.0);
}

}

SpringAnimation::State SpringAnimation::stateAt(Spring spring, State start, double target, double seconds)
{
    const double omega = naturalFrequency(spring);
    const double zeta = dampingOf(spring);
    const double offset = start.value - target;
    const double decay = std::exp(-zeta * omega * seconds);
    if (zeta >= 1.0) {
        const double slope = start.velocity + omega * offset;
        return {target + (offset + slope * seconds) * decay,
                (start.velocity - omega * slope * seconds) * decay};
    }
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double sine = (start.velocity + zeta * omega * offset) / damped;
    const double c = std::cos(damped * seconds);
    const double s = std::sin(damped * seconds);
    return {target + decay * (offset * c + sine * s),
            decay * ((damped * sine - zeta * omega * offset) * c - (damped * offset + zeta * omega * sine) * s)};
}

double SpringAnimation::settlingSeconds(Spring spring, State start, double target, double tolerance)
{
    const double omega = naturalFrequency(spring);
    const double zeta = dampingOf(spring);
    const double offset = std::abs(start.value - target);
    // The swing stays inside an envelope that decays with time; the first millisecond from which the envelope
    // stays within the tolerance ends the motion.
    const auto envelope = [&](double seconds) {
        const double decay = std::exp(-zeta * omega * seconds);
        if (zeta >= 1.0)
            return (offset + std::abs(start.velocity + omega * (start.value - target)) * seconds) * decay;
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return (offset + (std::abs(start.velocity) + zeta * omega * offset) / damped) * decay;
    };
    constexpr double step = 0.001;
    constexpr double longest = 10.0;
    for (double seconds = 0; seconds < longest; seconds += step) {
        // The underdamped envelope only falls; the critical one may rise first, and only falls from 1 / omega on.
        const bool falling = zeta < 1.0 || seconds * omega >= 1.0;
        if (falling && envelope(seconds) <= tolerance)
            return seconds;
    }
    return longest;
}

SpringAnimation::SpringAnimation(Spring spring, double value, double tolerance, QObject *parent)
    : QObject(parent)
    , spring(spring)
    , tolerance(tolerance)
    , start{value, 0}
    , current{value, 0}
    , goal(value)
{
    timeline.setStartValue(0.0);
    timeline.setEndValue(1.0);
    connect(&timeline, &QVariantAnimation::valueChanged, this, &SpringAnimation::follow);
    connect(&timeline, &QAbstractAnimation::finished, this, [this] {
        current = {goal, 0};
        emit valueChanged(goal);
    });
}

void SpringAnimation::setTarget(double target)
{
    if (target == goal)
        return;
    timeline.stop();
    start = current;
    goal = target;
    const double seconds = settlingSeconds(spring, start, goal, tolerance);
    timeline.setDuration(std::max(1, int(std::ceil(seconds * 1000))));
    timeline.start();
}

void SpringAnimation::follow()
{
    if (timeline.state() != QAbstractAnimation::Running)
        return;
    current = stateAt(spring, start, goal, timeline.currentTime() / 1000.0);
    emit valueChanged(current.value);
}
