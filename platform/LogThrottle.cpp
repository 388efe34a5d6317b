#include "platform/LogThrottle.h"

#include "platform/Log.h"

namespace vantle::platform {

LogThrottle::LogThrottle(Log &log, std::chrono::seconds interval)
    : log(log)
    , interval(interval)
{
}

void LogThrottle::write(const QString &line)
{
    write(line, Clock::now());
}

void LogThrottle::write(const QString &line, Clock::time_point now)
{
    const auto found = seen.find(line);
    if (found != seen.end() && now - found->written < interval) {
        ++found->held;
        return;
    }
    const qint64 held = found == seen.end() ? 0 : found->held;
    log.write(held == 0 ? line
                        : line + QStringLiteral(" (and %1 more like it since the last such line)").arg(held));
    seen.insert(line, Seen{now, 0});
}

}
