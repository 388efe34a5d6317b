// The countdown of a timed capture: publishes the whole seconds left while it counts, then runs the capture
// once the event loop has finished a pass with the countdown already cleared, so the tray shows its normal
// icon before the screen is frozen. One per process, owned by the application delegate.
#pragma once

#include "platform/Clock.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CaptureTimer : public QObject {
    Q_OBJECT

public:
    explicit CaptureTimer(vantle::platform::Clock &clock, QObject *parent = nullptr);
    ~CaptureTimer() override;

    // Whole seconds left; nothing while no countdown runs.
    std::optional<int> remaining() const { return left; }
    // Whether a countdown is running or waiting for its last pass of the event loop.
    bool isRunning() const { return counting || waitingForPass; }

    // Cancels any countdown and counts down from the seconds (below 1 counts as 1), each step measured from
    // the start so none drifts; then runs the capture.
    void start(int seconds, std::function<void()> capture);
    // Stops a running countdown; its capture never runs. Publishes nothing when none was shown.
    void cancel();

signals:
    void remainingChanged();

private:
    void setRemaining(std::optional<int> value);
    void step();
    void scheduleNext();
    void afterLastPass();

    vantle::platform::Clock &clock;
    std::optional<int> left;
    int total = 0;
    int stepsDone = 0;
    std::chrono::milliseconds startedAt{0};
    std::function<void()> pendingCapture;
    std::unique_ptr<vantle::platform::Clock::Timer> timer;
    bool counting = false;
    bool waitingForPass = false;
    QMetaObject::Connection passConnection;
};
