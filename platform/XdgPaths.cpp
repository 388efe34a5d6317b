// The XDG base-directory rules: a variable counts only when it holds an absolute path.
#include "platform/XdgPaths.h"

#include <QDir>

namespace vantle::platform {
namespace {

QString baseDirectory(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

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
