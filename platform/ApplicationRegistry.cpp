#include "platform/ApplicationRegistry.h"

#include "platform/DesktopEntryFile.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace vantle::platform {

QStringList XdgApplicationRegistry::dataFolders()
{
    QStringList folders{XdgPaths::dataHome()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &folder : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    return folders;
}

QString XdgApplicationRegistry::programOfEntry(const QString &entryPath)
{
    const auto contents = DesktopEntryFile::read(entryPath);
    if (!contents)
        return {};
    QString program = DesktopEntryFile::unescapeValue(DesktopEntryFile::value(*contents, QStringLiteral("TryExec")));
    if (program.isEmpty()) {
        const auto arguments = DesktopEntryFile::splitExec(
            DesktopEntryFile::unescapeValue(DesktopEntryFile::value(*contents, QStringLiteral("Exec"))));
        if (!arguments)
            return {};
        program = arguments->first();
    }
    if (QDir::isAbsolutePath(program))
        return QDir::cleanPath(program);
    // A path with a folder in it but not absolute means nothing without a working folder.
    if (program.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::findExecutable(program);
}

QStringList XdgApplicationRegistry::programsFor(const QString &applicationId) const
{
    QStringList programs;
    const QString entryName = QStringLiteral("applications/") + applicationId + QStringLiteral(".desktop");
    for (const QString &folder : dataFolders()) {
        const QString program = programOfEntry(QDir(folder).filePath(entryName));
        if (!program.isEmpty())
            programs << program;
    }
    return programs;
}

}
