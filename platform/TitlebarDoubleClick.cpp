// gsettings runs with a fixed argument list and no shell, in a process group of its own so a hung one is killed
// whole when its time is up.
#include "platform/TitlebarDoubleClick.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace vantle::platform {

TitlebarDoubleClick::Action TitlebarDoubleClick::fromValue(const QString &value)
{
    QString name = value.trimmed();
    if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
        name = name.mid(1, name.size() - 2);
    if (name == QLatin1String("minimize"))
        return Action::Minimize;
    if (name == QLatin1String("none"))
        return Action::None;
    return Action::ToggleMaximize;
}

GnomeTitlebarDoubleClick::GnomeTitlebarDoubleClick(std::chrono::milliseconds timeLimit)
    : timeLimit(timeLimit)
{
}

TitlebarDoubleClick::Action GnomeTitlebarDoubleClick::action()
{
    QProcess process;
    process.setProgram(QStringLiteral("gsettings"));
    process.setArguments({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.wm.preferences"),
                          QStringLiteral("action-double-click-titlebar")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    const int limit = static_cast<int>(timeLimit.count());
    if (!process.waitForStarted(limit) || !process.waitForFinished(limit)) {
        if (process.processId() > 0)
            ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished(-1);
        return Action::ToggleMaximize;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Action::ToggleMaximize;
    return fromValue(QString::fromUtf8(process.readAllStandardOutput()));
}

}
