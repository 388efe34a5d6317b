// What the program was started with: the files to open (the desktop entry's %F, made absolute) and whether the
// session started it at login. Unknown options are logged and ignored.
#pragma once

#include <QStringList>

struct ShellCommandLine {
    QStringList files;
    bool loginLaunch = false;

    // `arguments` without the program itself; relative file names are taken from `workingFolder`.
    static ShellCommandLine parse(const QStringList &arguments, const QString &workingFolder);
};
