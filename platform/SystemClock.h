// The real clock: the steady clock, the system's wall clock and QTimer.
#pragma once

#include "platform/Clock.h"

namespace vantle::platform {

class SystemClock final : public Clock {
public:
    std::chrono::milliseconds now() const override;
    std::chrono::nanoseconds preciseNow() const override;
    QDateTime currentDateTime() const override;
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> action) override;
};

}
