// Time as the application's state machines see it: a monotonic clock, the wall clock and single-shot timers,
// so a test can drive countdowns and watchdogs by hand instead of waiting.
#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

namespace vantle::platform {

class Clock {
public:
    // A started single-shot timer; destroying it cancels the action if it has not run yet.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual bool isActive() const = 0;
        virtual void cancel() = 0;
    };

    virtual ~Clock() = default;

    // Monotonic time since an arbitrary origin; only differences mean something.
    virtual std::chrono::milliseconds now() const = 0;
    // The same monotonic time to the nanosecond, for timings that are summed before they are rounded.
    virtual std::chrono::nanoseconds preciseNow() const { return now(); }
    virtual QDateTime currentDateTime() const = 0;
    // Runs the action once on this thread's event loop after the delay, unless the timer is cancelled or
    // destroyed first. The action may destroy its own timer.
    virtual std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

}
