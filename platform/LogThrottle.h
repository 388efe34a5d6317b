// A guard in front of the log for lines a peer can make us repeat at will (a flood of connections): each line is
// written the first time, its repeats within the interval are only counted, and the count goes out with the next
// copy written after the interval, so the log stays readable and still says how often it happened.
#pragma once

#include <QHash>
#include <QString>
#include <chrono>

namespace vantle::platform {

class Log;

class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // The log must outlive the throttle.
    explicit LogThrottle(Log &log, std::chrono::seconds interval = std::chrono::seconds(60));

    void write(const QString &line);
    // The same, at a time the caller gives (tests step time with it).
    void write(const QString &line, Clock::time_point now);

private:
    struct Seen {
        Clock::time_point written;
        qint64 held = 0;
    };

    Log &log;
    std::chrono::seconds interval;
    QHash<QString, Seen> seen;
};

}
