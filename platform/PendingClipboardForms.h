// A picture's clipboard forms offered before they are made. A copy takes the clipboard the moment it is asked
// for, so that a paste right after it gives the new picture and never the one before; the bytes follow from the
// threads that make them, and a reader that asks earlier waits for its form. Each form is made once: given its
// bytes, or given up when the making failed.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace vantle::platform {

class PendingClipboardForms {
public:
    // The MIME types on offer, in the order offered (PNG first).
    explicit PendingClipboardForms(QStringList types);

    QStringList types() const { return offered; }

    // Any thread. The bytes of one form; empty bytes give the form up. Later calls for a form already made do
    // nothing.
    void provide(const QString &type, const QByteArray &bytes);
    // Any thread. Gives up every form not made yet, so that no reader waits for them.
    void abandon();

    // Any thread. The bytes once the form is made (empty when it was given up); nothing while it is still being
    // made.
    std::optional<QByteArray> made(const QString &type) const;
    // Waits for the form up to the limit, calling `progress` every few milliseconds meanwhile (on the waiting
    // thread: the main thread's share of the work, when the wait is on it). Empty bytes when the form was given
    // up, is not on offer, or is still not made at the limit.
    QByteArray waitFor(const QString &type, const std::function<void()> &progress, std::chrono::milliseconds limit);

private:
    const QStringList offered;
    mutable std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, QByteArray> forms;
};

}
