// Other installed copies of the application: programs that desktop entries with our application id start,
// other than this one. A copy the user runs instead of this one would be the one the desktop knows.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vantle::platform {
class ApplicationRegistry;
}

class AppCopies {
public:
    // Whether a path lies on a volume mounted read-only; an unknown volume counts as writable.
    using ReadOnlyTest = std::function<bool(const QString &path)>;

    // The registry must outlive the lister; `self` is this program's path (the running executable by default).
    explicit AppCopies(const vantle::platform::ApplicationRegistry &registry, QString self = QString(),
                       ReadOnlyTest readOnly = {});

    // The copies the registry lists, then the known paths that still exist, each with its links resolved; this
    // copy, copies on read-only volumes, missing programs and repeats are left out. In that order.
    QStringList otherAppCopies(const QStringList &known) const;
    // Linux has no register of applications to take the other copies out of, and another install's files are
    // never ours to change: only logs the copies that are there.
    void unregisterOtherCopies() const;

    static bool isOnReadOnlyVolume(const QString &path);

private:
    const vantle::platform::ApplicationRegistry &registry;
    QString self;
    ReadOnlyTest readOnly;
};
