// Replaces a file's contents all at once: readers see the old file or the new one, never a half-written one,
// and a failed write (full disk, a path below a regular file) leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace vantle::platform {

class AtomicFile {
public:
    // Creates missing parent folders, writes to a temporary file beside the target, syncs it and renames it over
    // the target. On failure returns false and says why in *error (when given).
    static bool write(const QString &path, const QByteArray &contents, QString *error = nullptr);
};

}
