#include "platform/FileReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vantle::platform {

namespace {

void openFolder(const QStringList &paths)
{
    if (const auto arguments = DesktopFileReveal::folderOpenArguments(paths))
        QProcess::startDetached(QStringLiteral("xdg-open"), *arguments);
}

}

QStringList DesktopFileReveal::itemUris(const QStringList &paths)
{
    QStringList uris;
    for (const QString &path : paths) {
        if (QDir::isAbsolutePath(path))
            uris << QUrl::fromLocalFile(QDir::cleanPath(path)).toString(QUrl::FullyEncoded);
    }
    return uris;
}

std::optional<QStringList> DesktopFileReveal::folderOpenArguments(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QDir::isAbsolutePath(path)) {
            const QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
            return QStringList{QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)};
        }
    }
    return std::nullopt;
}

void DesktopFileReveal::reveal(const QStringList &paths)
{
    const QStringList uris = itemUris(paths);
    if (uris.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(paths);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Answered later on the event loop: a file manager that is slow to start never holds up the caller.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [paths](QDBusPendingCallWatcher *finished) {
        if (QDBusPendingReply<>(*finished).isError())
            openFolder(paths);
        finished->deleteLater();
    });
}

}
