// Reading desktop entries (.desktop files): the file itself with care (regular files only, a bounded read, so a
// FIFO or a huge file cannot stall us), a key of the [Desktop Entry] group, and an Exec line split back into its
// arguments by the quoting rules AutostartEntry writes it with.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantle::platform {

class DesktopEntryFile {
public:
    static constexpr qint64 maximumSize = 64 * 1024;

    // The file's bytes when it is a regular file (a symbolic link to one counts) of at most maximumSize bytes.
    static std::optional<QByteArray> read(const QString &path);
    // The raw value of a key in the [Desktop Entry] group, or a null string; only spaces and tabs around the key
    // and the value are dropped.
    static QString value(const QByteArray &contents, const QString &key);
    // A string value with its escapes (\s, \n, \t, \r, \\) resolved.
    static QString unescapeValue(const QString &value);
    // The arguments of an unescaped Exec value; nothing for broken quoting or an empty line.
    static std::optional<QStringList> splitExec(const QString &exec);
};

}
