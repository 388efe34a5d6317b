// A play before a successful load is silent, as on the real sound server: it is not recorded.
#include "platform/ManualEventSound.h"

namespace vantle::platform {

bool ManualEventSound::load(const QString &eventId)
{
    const std::lock_guard lock(mutex);
    recorded.append(QStringLiteral("load ") + eventId);
    // Once a load has succeeded, loaded stays true, so a later failing load still leaves plays and
    // stops being recorded. The return value speaks for this call alone.
    loaded = loaded || loadSucceeds;
    return loadSucceeds;
}

void ManualEventSound::play(const QString &eventId)
{
    const std::lock_guard lock(mutex);
    if (loaded)
        recorded.append(QStringLiteral("play ") + eventId);
}

void ManualEventSound::stop()
{
    const std::lock_guard lock(mutex);
    if (loaded)
        recorded.append(QStringLiteral("stop"));
}

QStringList ManualEventSound::calls() const
{
    const std::lock_guard lock(mutex);
    return recorded;
}

int ManualEventSound::loadCount() const
{
    const std::lock_guard lock(mutex);
    int count = 0;
    // Failed loads count as well, because load() appends its line whatever the outcome.
    for (const QString &call : recorded)
        count += call.startsWith(QStringLiteral("load ")) ? 1 : 0;
    return count;
}

}
