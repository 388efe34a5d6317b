#include "SettingsOpener.h"

#include <QProcess>

namespace vantle::platform {

std::optional<QStringList> DesktopSettingsOpener::keyboardCommand(const QString &currentDesktop)
{
    for (const QString &name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString desktop = name.trimmed().toUpper();
        if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY"))
            return QStringList{QStringLiteral("gnome-control-center"), QStringLiteral("keyboard")};
        if (desktop == QLatin1String("KDE"))
            return QStringList{QStringLiteral("systemsettings"), QStringLiteral("kcm_keys")};
    }
    return std::nullopt;
}

bool DesktopSettingsOpener::openKeyboardSettings()
{
    const std::optional<QStringList> command = keyboardCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!command)
        return false;
    const QString program = command->first();
    return QProcess::startDetached(program, command->mid(1));
}

}
