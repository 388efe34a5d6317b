/*
 * Measures a cold start and words it as one log line. takeAppInitStamps() reads a monotonic and a
 * wall clock at nearly the same moment, and processStartTime() rebuilds the process's wall-clock
 * start from the kernel's figures. line() then joins the two scales: wall time covers the stretch
 * before the stamps, monotonic time everything after them.
 */
#include "LaunchTiming.h"

#include "platform/SystemClock.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <unistd.h>

namespace LaunchTiming {

namespace {

constexpr double budgetMs = 1000;

std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Field 22 of the process's stat line: its start in clock ticks after boot. The command name (field 2) may hold
// spaces and parentheses, so counting starts after its last ')'.
std::optional<qulonglong> startTicks(const QByteArray &stat)
{
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // fields[0] is field 3 (the state).
    constexpr qsizetype startField = 22 - 3;
    // The wanted index is 19, so at least 20 fields must follow the command name; a shorter line
    // gives no value.
    if (fields.size() <= startField)
        return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields[startField].toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

std::optional<qulonglong> bootTime(const QByteArray &stat)
{
    for (const QByteArray &row : stat.split('\n')) {
        if (!row.startsWith("btime "))
            continue;
        bool ok = false;
        const qulonglong seconds = row.mid(6).trimmed().toULongLong(&ok);
        return ok ? std::optional(seconds) : std::nullopt;
    }
    return std::nullopt;
}

}

void takeAppInitStamps()
{
    vantle::platform::SystemClock stamps;
    appInitMediaTime = std::chrono::duration<double>(stamps.preciseNow()).count();
    appInitWallTime = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

std::optional<QString> line(double initMedia, double initWall, double processStart, double didFinishMedia, double now)
{
    // Written as a negation so that a NaN stamp is turned away along with zero and negative ones.
    if (!(initMedia > 0))
        return std::nullopt;
    // With initWall 100.25 and processStart 100.0 this is 250 ms. With initMedia 5.0,
    // didFinishMedia 5.3 and now 5.9, the later parts are 300 and 600 ms, the total is 1150 ms,
    // and the budget suffix is added.
    const double premain = std::max(0.0, (initWall - processStart) * 1000);
    const double initToDidFinish = (didFinishMedia - initMedia) * 1000;
    const double didFinish = (now - didFinishMedia) * 1000;
    const double total = (now - initMedia) * 1000 + premain;
    const QString suffix = total > budgetMs
        ? QStringLiteral("  \u26A0\uFE0F OVER %1ms BUDGET").arg(qint64(budgetMs))
        : QString();
    return QStringLiteral("[launch] cold start %1 ms  (premain %2  init\u2192didFinish %3  didFinish %4)%5")
        .arg(total, 0, 'f', 1)
        .arg(premain, 0, 'f', 1)
        .arg(initToDidFinish, 0, 'f', 1)
        .arg(didFinish, 0, 'f', 1)
        .arg(suffix);
}

double processStartTime(double fallback, const QString &processStat, const QString &systemStat)
{
    const auto process = readAll(processStat);
    const auto system = readAll(systemStat);
    // sysconf() returns -1 on failure, which the check below catches before the division.
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!process || !system || ticksPerSecond <= 0)
        return fallback;
    const auto ticks = startTicks(*process);
    const auto boot = bootTime(*system);
    if (!ticks || !boot)
        return fallback;
    // Booted at 1000 s with 250 ticks at 100 per second gives 1002.5. The boot time is in whole
    // seconds, so the sum is no more exact than that.
    return double(*boot) + double(*ticks) / double(ticksPerSecond);
}

}
