// How much memory the system can still hand this process without swapping, for work whose size comes from
// outside (a picture file's few bytes can declare gigabytes): the kernel's own estimate, "MemAvailable" in
// /proc/meminfo, lowered to what the process's control group still allows. Read fresh at every call.
#pragma once

#include <QByteArray>
#include <optional>

namespace vantle::platform {

class AvailableMemory {
public:
    // None where the system says nothing.
    static std::optional<qint64> bytes();

    // "MemAvailable" of a /proc/meminfo text, in bytes.
    static std::optional<qint64> fromMeminfo(const QByteArray &text);
    // What a cgroup v2 group still allows: memory.max less memory.current; none for "max" or unreadable values.
    static std::optional<qint64> fromGroupFiles(const QByteArray &maximum, const QByteArray &current);
};

}
