// The forms and their waits under one lock; a reader wakes on every form made and looks again.
#include "platform/PendingClipboardForms.h"

namespace vantle::platform {

PendingClipboardForms::PendingClipboardForms(QStringList types)
    : offered(std::move(types))
{
}

void PendingClipboardForms::provide(const QString &type, const QByteArray &bytes)
{
    {
        std::lock_guard lock(mutex);
        if (!offered.contains(type) || forms.contains(type))
            return;
        forms.insert(type, bytes);
    }
    changed.notify_all();
}

void PendingClipboardForms::abandon()
{
    {
        std::lock_guard lock(mutex);
        for (const QString &type : offered) {
            if (!forms.contains(type))
                forms.insert(type, QByteArray());
        }
    }
    changed.notify_all();
}

std::optional<QByteArray> PendingClipboardForms::made(const QString &type) const
{
    std::lock_guard lock(mutex);
    const auto found = forms.constFind(type);
    if (found == forms.constEnd())
        return std::nullopt;
    return *found;
}

QByteArray PendingClipboardForms::waitFor(const QString &type, const std::function<void()> &progress,
                                          std::chrono::milliseconds limit)
{
    if (!offered.contains(type))
        return {};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (const auto bytes = made(type))
            return *bytes;
        if (std::chrono::steady_clock::now() >= deadline)
            return {};
        if (progress)
            progress();
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return forms.contains(type); });
    }
}

}
