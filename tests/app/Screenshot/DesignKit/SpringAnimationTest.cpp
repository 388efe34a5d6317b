// The spring's closed form: where it starts, how far a lightly damped spring swings past its target and when,
// that a critically damped one never does, that its speed is the slope of its path, and that the settling time
// it gives is one after which the value stays within the tolerance.
#include "SpringAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using State = SpringAnimation::State;
using Spring = SpringAnimation::Spring;

struct SpringCase {
    const char *name;
    Spring spring;
    State start;
    double target;
};

const SpringCase springCases[] = {
    {"the coach's bump, growing", {0.26, 0.5}, {1.0, 0.0}, 1.025},
    {"the coach's bump, shrinking while still moving out", {0.26, 0.5}, {1.02, 0.3}, 1.0},
    {"critically damped", {0.3, 1.0}, {0.0, 0.0}, 1.0},
    {"critically damped, thrown the other way", {0.3, 1.0}, {0.0, -4.0}, 1.0},
};

}

TEST(SpringAnimationTest, startsWhereItIsAtTheSpeedItHas)
{
    for (const SpringCase &row : springCases) {
        SCOPED_TRACE(row.name);
        const State now = SpringAnimation::stateAt(row.spring, row.start, row.target, 0);
        EXPECT_NEAR(now.value, row.start.value, 1e-12);
        EXPECT_NEAR(now.velocity, row.start.velocity, 1e-9);
    }
}

TEST(SpringAnimationTest, itsSpeedIsTheSlopeOfItsPath)
{
    constexpr double step = 1e-6;
    for (const SpringCase &row : springCases) {
        SCOPED_TRACE(row.name);
        for (const double seconds : {0.01, 0.05, 0.12, 0.3}) {
            const State before = SpringAnimation::stateAt(row.spring, row.start, row.target, seconds - step);
            const State after = SpringAnimation::stateAt(row.spring, row.start, row.target, seconds + step);
            const State at = SpringAnimation::stateAt(row.spring, row.start, row.target, seconds);
            EXPECT_NEAR(at.velocity, (after.value - before.value) / (2 * step), 1e-4) << seconds;
        }
    }
}

// A damping fraction of 0.5 swings past by exp(-π ζ / √(1 − ζ²)) ≈ 16 % of the distance, half a damped period
// after the start; critical damping arrives without passing.
TEST(SpringAnimationTest, halfDampedSwingsPastByASixthAndCriticalNever)
{
    const Spring bump{0.26, 0.5};
    const double zeta = 0.5;
    const double omega = 2 * M_PI / 0.26;
    const double peakTime = M_PI / (omega * std::sqrt(1 - zeta * zeta));
    const State peak = SpringAnimation::stateAt(bump, {1.0, 0.0}, 1.025, peakTime);
    EXPECT_NEAR(peak.value, 1.025 + 0.025 * std::exp(-M_PI * zeta / std::sqrt(1 - zeta * zeta)), 1e-9);
    EXPECT_NEAR(peak.velocity, 0, 1e-9);

    double highest = 0;
    for (double seconds = 0; seconds < 2; seconds += 0.001)
        highest = std::max(highest, SpringAnimation::stateAt({0.3, 1.0}, {0.0, 0.0}, 1.0, seconds).value);
    EXPECT_LE(highest, 1.0);
    EXPECT_GT(highest, 0.999);
}

TEST(SpringAnimationTest, afterTheSettlingTimeTheValueStaysWithinTheTolerance)
{
    constexpr double tolerance = 0.0005;
    for (const SpringCase &row : springCases) {
        SCOPED_TRACE(row.name);
        const double settled = SpringAnimation::settlingSeconds(row.spring, row.start, row.target, tolerance);
        EXPECT_GT(settled, 0);
        EXPECT_LT(settled, 2);
        for (double seconds = settled; seconds < settled + 2; seconds += 0.0005) {
            const double away = std::abs(SpringAnimation::stateAt(row.spring, row.start, row.target, seconds).value
                                         - row.target);
            ASSERT_LE(away, tolerance) << seconds;
        }
    }
    EXPECT_EQ(SpringAnimation::settlingSeconds({0.26, 0.5}, {1.0, 0.0}, 1.0, tolerance), 0);
}
