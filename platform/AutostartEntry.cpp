// Writing, reading and removing the autostart entry, and the quoting its Exec line needs.
#include "platform/AutostartEntry.h"

#include "platform/AtomicFile.h"
#include "platform/DesktopEntryFile.h"
#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QFile>

namespace vantle::platform {
namespace {

const QString reservedCharacters = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
const QString escapedInQuotes = QStringLiteral("\"`$\\");

bool needsQuotes(const QString &argument)
{
    if (argument.isEmpty())
        return true;
    for (QChar character : argument) {
        if (reservedCharacters.contains(character))
            return true;
    }
    return false;
}

}

AutostartEntry::AutostartEntry(QString entryPath, QString executablePath)
    : path(entryPath.isEmpty() ? XdgPaths::autostartEntry() : std::move(entryPath))
    , executable(std::move(executablePath))
{
}

QString AutostartEntry::launchedAtLoginArgument()
{
    return QStringLiteral("--launched-at-login");
}

bool AutostartEntry::wasLaunchedAtLogin(const QStringList &arguments)
{
    return arguments.mid(1).contains(launchedAtLoginArgument());
}

QString AutostartEntry::quoteExecArgument(const QString &argument)
{
    QString quoted;
    if (needsQuotes(argument)) {
        quoted += QLatin1Char('"');
        for (QChar character : argument) {
            if (escapedInQuotes.contains(character))
                quoted += QLatin1Char('\\');
            quoted += character;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // A lone percent sign would start a field code.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QString AutostartEntry::escapeValue(const QString &value)
{
    QString escaped;
    for (QChar character : value) {
        switch (character.unicode()) {
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += character;
        }
    }
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QStringLiteral("\\s"));
    return escaped;
}

QString AutostartEntry::contents() const
{
    const QString program = executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable;
    const QString exec = quoteExecArgument(program) + QLatin1Char(' ') + quoteExecArgument(launchedAtLoginArgument());
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vantle Screenshot\n"
                          "Comment=Capture and annotate screenshots\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(escapeValue(exec), QLatin1String(bundleIdentifier));
}

QString AutostartEntry::entryPath() const
{
    return path;
}

bool AutostartEntry::isRegistered() const
{
    const auto contents = DesktopEntryFile::read(path);
    if (!contents)
        return false;
    return DesktopEntryFile::value(*contents, QStringLiteral("Hidden")) != QStringLiteral("true")
        && DesktopEntryFile::value(*contents, QStringLiteral("X-GNOME-Autostart-enabled")) != QStringLiteral("false");
}

bool AutostartEntry::registerItem(QString *error)
{
    if (executable.isEmpty() && QCoreApplication::applicationFilePath().isEmpty()) {
        if (error)
            *error = QStringLiteral("the program's own path is unknown");
        return false;
    }
    return AtomicFile::write(path, contents().toUtf8(), error);
}

bool AutostartEntry::unregisterItem(QString *error)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

}
