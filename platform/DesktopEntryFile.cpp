#include "platform/DesktopEntryFile.h"

#include <QFile>
#include <QFileInfo>

namespace vantle::platform {
namespace {

const QString escapedInQuotes = QStringLiteral("\"`$\\");

bool isBlank(QChar character)
{
    return character == QLatin1Char(' ') || character == QLatin1Char('\t');
}

// The desktop-entry rules drop only spaces and tabs around keys and values: any other white space (a no-break
// space, an em space) belongs to the value, as the writer wrote it.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

}

std::optional<QByteArray> DesktopEntryFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte more than allowed: a file that grew after the check is refused too.
    QByteArray contents = file.read(maximumSize + 1);
    if (contents.size() > maximumSize)
        return std::nullopt;
    return contents;
}

QString DesktopEntryFile::value(const QByteArray &contents, const QString &key)
{
    bool inMainGroup = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        // A line may end in CR LF.
        const QByteArray bytes = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        const QString line = trimmedBlanks(QString::fromUtf8(bytes));
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inMainGroup && equals > 0 && trimmedBlanks(line.left(equals)) == key)
            return trimmedBlanks(line.mid(equals + 1));
    }
    return {};
}

QString DesktopEntryFile::unescapeValue(const QString &value)
{
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar character = value.at(i);
        if (character != QLatin1Char('\\') || i + 1 == value.size()) {
            plain += character;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': plain += QLatin1Char(' '); break;
        case 'n': plain += QLatin1Char('\n'); break;
        case 't': plain += QLatin1Char('\t'); break;
        case 'r': plain += QLatin1Char('\r'); break;
        default: plain += next;
        }
    }
    return plain;
}

std::optional<QStringList> DesktopEntryFile::splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar character = exec.at(i);
        if (quoted) {
            if (character == QLatin1Char('"')) {
                quoted = false;
            } else if (character == QLatin1Char('\\')) {
                if (i + 1 == exec.size() || !escapedInQuotes.contains(exec.at(i + 1)))
                    return std::nullopt;
                current += exec.at(++i);
            } else {
                current += character;
            }
            continue;
        }
        if (character == QLatin1Char(' ') || character == QLatin1Char('\t')) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else if (character == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
        } else {
            current += character;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments << current;
    // "%%" stands for one percent sign; other field codes stay as they are.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

}
