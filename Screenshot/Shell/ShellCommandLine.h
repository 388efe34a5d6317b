// What the program was started with: the files to open (the desktop entry's %F, made absolute), whether the
// session started it at login, and the process a relaunched copy waits for. Unknown options are logged and
// ignored.
#pragma once

#include <QStringList>
#include <optional>

struct ShellCommandLine {
    QStringList files;
    bool loginLaunch = false;
    // "--relaunch-after=<pid>": the copy that quit to start this one; a value that is no process id is ignored.
    std::optional<qint64> relaunchAfter = std::nullopt;

    // `arguments` without the program itself; relative file names are taken from `workingFolder`.
    static ShellCommandLine parse(const QStringList &arguments, const QString &workingFolder);
};
