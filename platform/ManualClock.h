// The test double of the clock: time stands still until the test advances it, and timers fire during advance()
// in the order of their due times.
#pragma once

#include "platform/Clock.h"

namespace vantle::platform {

class ManualClock final : public Clock {
public:
    // Starts at monotonic time 0 and at the given wall time (2026-01-01 00:00 UTC unless told otherwise).
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    ~ManualClock() override;

    std::chrono::milliseconds now() const override;
    std::chrono::nanoseconds preciseNow() const override;
    QDateTime currentDateTime() const override;
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> action) override;

    // Moves time forward, running each timer that falls due on the way (also those that actions start) with
    // the clock set to its due time; timers due at the same time run in the order they were started.
    // Fractions of a millisecond move preciseNow(); now() reads the whole milliseconds passed.
    void advance(std::chrono::nanoseconds duration);
    // Timers started and neither run nor cancelled.
    int pendingTimerCount() const;

    struct State;

private:
    std::shared_ptr<State> state;
    QDateTime start;
};

}
