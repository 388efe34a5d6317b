/*
 * Sorts the arguments in a single pass into options and file paths. The first branch that matches
 * takes the argument, so the known options are tested before the catch-all for a leading dash.
 */
#include "ShellCommandLine.h"

#include "Diagnostics.h"
#include "Relaunch.h"

#include "platform/AutostartEntry.h"

#include <QDir>
#include <cstring>

ShellCommandLine ShellCommandLine::parse(const QStringList &arguments, const QString &workingFolder)
{
    ShellCommandLine line;
    const QDir folder(workingFolder);
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            // From here on even "-a.png" is a file name, and so is a second "--".
            optionsEnded = true;
        } else if (!optionsEnded && argument == vantle::platform::AutostartEntry::launchedAtLoginArgument()) {
            line.loginLaunch = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1String(Relaunch::afterOption))) {
            // What follows the prefix must be a whole positive number: "4312" is kept, "0" or
            // "12x" is logged and skipped.
            bool isNumber = false;
            const qint64 processId = argument.mid(qsizetype(strlen(Relaunch::afterOption))).toLongLong(&isNumber);
            if (isNumber && processId > 0)
                line.relaunchAfter = processId;
            else
                logDiagnostic(QStringLiteral("[launch] ignored option ") + argument);
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            logDiagnostic(QStringLiteral("[launch] ignored unknown option ") + argument);
        } else if (!argument.isEmpty()) {
            line.files.append(QDir::cleanPath(folder.absoluteFilePath(argument)));
        }
    }
    return line;
}
