#include "platform/AvailableMemory.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <limits>

namespace vantle::platform {

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

std::optional<qint64> number(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 ? std::optional<qint64>(value) : std::nullopt;
}

// The cgroup v2 group of this process, from the "0::/path" line of /proc/self/cgroup.
std::optional<QString> ownGroupFolder()
{
    for (const QByteArray &line : readSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (line.startsWith("0::/"))
            return QStringLiteral("/sys/fs/cgroup") + QString::fromUtf8(line.mid(3)).remove(QLatin1Char('\n'));
    }
    return std::nullopt;
}

}

std::optional<qint64> AvailableMemory::fromMeminfo(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> fields = line.mid(13).simplified().split(' ');
        const std::optional<qint64> kilobytes = number(fields.value(0));
        if (!kilobytes || fields.value(1) != "kB" || *kilobytes > std::numeric_limits<qint64>::max() / 1024)
            return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<qint64> AvailableMemory::fromGroupFiles(const QByteArray &maximum, const QByteArray &current)
{
    const std::optional<qint64> limit = number(maximum);
    const std::optional<qint64> used = number(current);
    if (!limit || !used)
        return std::nullopt;
    return std::max<qint64>(0, *limit - *used);
}

std::optional<qint64> AvailableMemory::bytes()
{
    std::optional<qint64> available = fromMeminfo(readSmallFile(QStringLiteral("/proc/meminfo")));
    if (const std::optional<QString> group = ownGroupFolder()) {
        const std::optional<qint64> allowed = fromGroupFiles(readSmallFile(*group + QStringLiteral("/memory.max")),
                                                             readSmallFile(*group + QStringLiteral("/memory.current")));
        if (allowed)
            available = available ? std::min(*available, *allowed) : *allowed;
    }
    return available;
}

}
