/*
 * Finds the app's other installed copies and writes their paths to the diagnostic log; it changes
 * nothing on disk or in the registry. Candidates come from the application registry and from the
 * caller's list, and are compared as resolved paths, so links to one file count once. The registry
 * is held by reference and must outlive the object.
 */
#include "AppCopies.h"

#include "Diagnostics.h"

#include "platform/ApplicationRegistry.h"
#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QStorageInfo>
#include <climits>
#include <cstdlib>

namespace {

// The path with every link resolved; empty for a missing file and for a loop of links, so such a copy is
// skipped.
QString resolvedPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    // realpath needs room for PATH_MAX bytes when it is given a buffer.
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), resolved) == nullptr)
        return {};
    return QFile::decodeName(resolved);
}

}

// An empty path stands for the running program, and an empty test for the real volume check;
// passing both lets a caller choose other answers.
AppCopies::AppCopies(const vantle::platform::ApplicationRegistry &registry, QString selfPath, ReadOnlyTest test)
    : registry(registry)
    , self(selfPath.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(selfPath))
    , readOnly(test ? std::move(test) : ReadOnlyTest(isOnReadOnlyVolume))
{
}

bool AppCopies::isOnReadOnlyVolume(const QString &path)
{
    const QStorageInfo volume(path);
    // A path whose volume cannot be determined counts as writable, so its copy stays in the list.
    return volume.isValid() && volume.isReadOnly();
}

QStringList AppCopies::otherAppCopies(const QStringList &known) const
{
    const QString thisCopy = resolvedPath(self);
    QStringList candidates = registry.programsFor(QString::fromLatin1(vantle::platform::bundleIdentifier));
    candidates += known;
    QStringList kept;
    for (const QString &candidate : candidates) {
        const QString path = resolvedPath(candidate);
        // The volume test comes last, so it runs only for new paths that exist and are not this
        // copy.
        if (path.isEmpty() || path == thisCopy || kept.contains(path) || readOnly(path))
            continue;
        kept << path;
    }
    return kept;
}

void AppCopies::unregisterOtherCopies() const
{
    const QStringList copies = otherAppCopies({});
    if (copies.isEmpty())
        return;
    logDiagnostic(QStringLiteral("[onboarding] other copies left as they are: ") + copies.join(QStringLiteral(", ")));
}
