// A stand-in for the program around relaunching. Started plainly, it asks for a relaunch, relaunches and ends
// at once. Started as the relaunched copy (with the relaunch option), it waits for the first to be gone as the
// program does, writes its process id and the path it runs from to the file named by RELAUNCH_REPORT, and then
// stays until it is stopped.
#include "Relaunch.h"
#include "ShellCommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const ShellCommandLine line = ShellCommandLine::parse(application.arguments().mid(1), QDir::currentPath());
    if (!line.relaunchAfter) {
        relaunchAfterQuit = true;
        relaunchApplication();
        return 0;
    }
    Relaunch::waitForProcessToEnd(*line.relaunchAfter);
    QFile report(qEnvironmentVariable("RELAUNCH_REPORT"));
    if (!report.open(QIODevice::WriteOnly))
        return 1;
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    report.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QFile::encodeName(self) + '\n');
    report.close();
    for (;;)
        pause();
}
