#include "Relaunch.h"

#include "Diagnostics.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <thread>

namespace Relaunch {

bool startCopy(const QString &program, qint64 processId)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments({QString::fromLatin1(afterOption) + QString::number(processId)});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

bool isProcessGone(qint64 processId)
{
    if (processId <= 0)
        return true;
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH)
        return true;
    // A zombie: it has ended and only waits for its parent.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(512);
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < line.size() && line.at(nameEnd + 2) == 'Z';
}

bool waitForProcessToEnd(qint64 processId, std::chrono::milliseconds first, std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(first);
    while (!isProcessGone(processId)) {
        if (std::chrono::steady_clock::now() - start >= limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void quitAndReopen(const std::function<void()> &requestQuit)
{
    relaunchAfterQuit = true;
    if (requestQuit)
        requestQuit();
}

}

void relaunchApplication()
{
    if (!relaunchAfterQuit)
        return;
    if (!Relaunch::startCopy(QCoreApplication::applicationFilePath(), QCoreApplication::applicationPid()))
        logDiagnostic(QStringLiteral("[launch] the new copy could not be started"));
}
