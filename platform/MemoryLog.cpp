// Lines may arrive from any thread, so the list sits behind a mutex.
#include "platform/MemoryLog.h"

namespace vantle::platform {

void MemoryLog::write(const QString &message)
{
    std::lock_guard lock(mutex);
    written.append(message);
}

QStringList MemoryLog::lines() const
{
    std::lock_guard lock(mutex);
    return written;
}

void MemoryLog::clear()
{
    std::lock_guard lock(mutex);
    written.clear();
}

}
