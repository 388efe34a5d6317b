#include "ShellCommandLine.h"

#include "Diagnostics.h"

#include "platform/AutostartEntry.h"

#include <QDir>

ShellCommandLine ShellCommandLine::parse(const QStringList &arguments, const QString &workingFolder)
{
    ShellCommandLine line;
    const QDir folder(workingFolder);
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument == vantle::platform::AutostartEntry::launchedAtLoginArgument()) {
            line.loginLaunch = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            logDiagnostic(QStringLiteral("[launch] ignored unknown option ") + argument);
        } else if (!argument.isEmpty()) {
            line.files.append(QDir::cleanPath(folder.absoluteFilePath(argument)));
        }
    }
    return line;
}
