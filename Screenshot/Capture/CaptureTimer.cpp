/*
 * Counts down in one-second steps on the clock's single-shot timers and then runs a stored
 * callback. Each step publishes the seconds left and arms the next timer; the last one clears the
 * value and waits for the event dispatcher before the callback runs. Starting again cancels what
 * was pending, and the two state flags tell counting from waiting.
 */
#include "CaptureTimer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>

CaptureTimer::CaptureTimer(vantle::platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , clock(clock)
{
}

CaptureTimer::~CaptureTimer()
{
    QObject::disconnect(passConnection);
}

void CaptureTimer::start(int seconds, std::function<void()> capture)
{
    cancel();
    total = std::max(1, seconds);
    stepsDone = 0;
    startedAt = clock.now();
    pendingCapture = std::move(capture);
    counting = true;
    setRemaining(total);
    scheduleNext();
}

void CaptureTimer::cancel()
{
    timer.reset();
    QObject::disconnect(passConnection);
    counting = false;
    waitingForPass = false;
    pendingCapture = nullptr;
    setRemaining(std::nullopt);
}

void CaptureTimer::setRemaining(std::optional<int> value)
{
    if (value == left)
        return;
    left = value;
    emit remainingChanged();
}

// Every deadline is start + i seconds, whatever the previous step's lateness.
void CaptureTimer::scheduleNext()
{
    const auto due = startedAt + std::chrono::seconds(stepsDone + 1);
    // Started at 1000 ms, the second step is due at 3000; if the first ran late at 2040, the delay
    // is 960. An overdue step gets 0.
    const auto delay = std::max(std::chrono::milliseconds(0), due - clock.now());
    timer = clock.singleShot(delay, [this] { step(); });
}

void CaptureTimer::step()
{
    ++stepsDone;
    if (stepsDone < total) {
        setRemaining(total - stepsDone);
        scheduleNext();
        return;
    }
    counting = false;
    waitingForPass = true;
    setRemaining(std::nullopt);
    // The capture waits for the event loop to go idle once, so the cleared countdown is drawn first.
    auto *dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher) {
        afterLastPass();
        return;
    }
    passConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CaptureTimer::afterLastPass,
                             Qt::QueuedConnection);
}

void CaptureTimer::afterLastPass()
{
    QObject::disconnect(passConnection);
    // Several queued calls can pile up before the disconnect, or arrive after a cancel; only the
    // first one that finds the flag set goes on.
    if (!waitingForPass)
        return;
    waitingForPass = false;
    // Moved out and cleared first, so the capture may start a new countdown without it being wiped
    // here.
    auto capture = std::move(pendingCapture);
    pendingCapture = nullptr;
    timer.reset();
    if (capture)
        capture();
}
