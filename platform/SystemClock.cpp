// Each timer owns a QTimer; the connection keeps the action alive while it runs, even when it destroys its timer.
#include "platform/SystemClock.h"

#include <QTimer>

namespace vantle::platform {
namespace {

class QtSingleShotTimer final : public Clock::Timer {
public:
    QtSingleShotTimer(std::chrono::milliseconds delay, std::function<void()> action)
    {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, std::move(action));
        timer.start(delay);
    }

    bool isActive() const override { return timer.isActive(); }
    void cancel() override { timer.stop(); }

private:
    QTimer timer;
};

}

std::chrono::milliseconds SystemClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

std::chrono::nanoseconds SystemClock::preciseNow() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

QDateTime SystemClock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<Clock::Timer> SystemClock::singleShot(std::chrono::milliseconds delay, std::function<void()> action)
{
    return std::make_unique<QtSingleShotTimer>(delay, std::move(action));
}

}
