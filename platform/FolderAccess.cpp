// Paths are compared cleaned and absolute, without resolving symbolic links, as the user chose them.
#include "platform/FolderAccess.h"

#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vantle::platform {
namespace {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isTrashFolderName(const QString &name)
{
    static const QRegularExpression perVolumeTrash(QStringLiteral("^\\.Trash-[0-9]+$"));
    return name == QStringLiteral(".Trash") || perVolumeTrash.match(name).hasMatch();
}

}

std::optional<QByteArray> FolderAccess::bookmarkData(const QString &folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    return QFile::encodeName(cleanAbsolute(folder));
}

std::optional<FolderAccess::ResolvedBookmark> FolderAccess::resolveBookmark(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const QString path = QFile::decodeName(data);
    if (QFile::encodeName(path) != data || !QDir::isAbsolutePath(path) || !isDirectory(path))
        return std::nullopt;
    const QString clean = cleanAbsolute(path);
    return ResolvedBookmark{clean, clean != path};
}

bool FolderAccess::startAccess(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

bool FolderAccess::isDirectory(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FolderAccess::isInTrash(const QString &path)
{
    const QString clean = cleanAbsolute(path);
    for (const QString &component : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (isTrashFolderName(component))
            return true;
    }
    const QString trash = XdgPaths::dataHome() + QStringLiteral("/Trash");
    return clean == trash || clean.startsWith(trash + QLatin1Char('/'));
}

}
