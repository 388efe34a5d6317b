/*
 * Finds the program's data files by path, first in the share folder next to the executable's own,
 * then in the standard data folders.
 */
#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFiles {

QString folderName()
{
    return QStringLiteral("software.vantleworks.screenshot");
}

QString locate(const QString &relativePath)
{
    // The program's folder is known only through an application object; without one, just the
    // standard folders are searched.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("../share/%1/%2").arg(folderName(), relativePath));
        if (QFileInfo(beside).isFile())
            return QDir::cleanPath(beside);
    }
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, folderName() + '/' + relativePath);
}

}
