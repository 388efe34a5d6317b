// The XDG base-directory rules: a variable counts only when it holds an absolute path.
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vantle::platform {
namespace {

QString baseDirectory(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

// A folder counts as private when it is a folder itself (not a link to one), belongs to us and lets nobody else
// in; anything else may be read or swapped by another user.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & 0777) == 0700;
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return {};
    const QString folder = QDir::cleanPath(runtime) + QLatin1Char('/') + QLatin1String(bundleIdentifier);
    const QByteArray encoded = QFile::encodeName(folder);
    // A folder made here has the right mode whatever the umask; one that exists is checked as found.
    if (::mkdir(encoded.constData(), 0700) == 0)
        ::chmod(encoded.constData(), 0700);
    return isPrivateFolder(encoded) ? folder : QString();
}

QString processFolder()
{
    static std::mutex mutex;
    static std::unique_ptr<QTemporaryDir> folder;
    const std::lock_guard lock(mutex);
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vantle-XXXXXX"));
        if (folder->isValid())
            ::chmod(QFile::encodeName(folder->path()).constData(), 0700);
    }
    if (!folder->isValid() || !isPrivateFolder(QFile::encodeName(folder->path())))
        return {};
    return folder->path();
}

}

QString XdgPaths::privateTemporaryFolder()
{
    const QString runtime = runtimeFolder();
    return runtime.isEmpty() ? processFolder() : runtime;
}

QString XdgPaths::configHome()
{
    return baseDirectory("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString XdgPaths::dataHome()
{
    return baseDirectory("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString XdgPaths::settingsFile()
{
    return configHome() + QLatin1Char('/') + QLatin1String(bundleIdentifier) + QStringLiteral("/defaults.json");
}

QString XdgPaths::autostartEntry()
{
    return configHome() + QStringLiteral("/autostart/") + QLatin1String(bundleIdentifier) + QStringLiteral(".desktop");
}

}
