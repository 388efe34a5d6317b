// The timed capture's countdown: started with a number of seconds and the capture to run at its end, cancelled
// by a second press or by any other capture request.
//
// For now it never counts: start() runs nothing and nothing remains.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

class CaptureTimer : public QObject {
    Q_OBJECT

public:
    explicit CaptureTimer(QObject *parent = nullptr);

    // The seconds left while a countdown runs; none otherwise.
    std::optional<int> remaining() const { return std::nullopt; }
    void start(int seconds, std::function<void()> capture);
    void cancel();

signals:
    void remainingChanged();
};
