// File names of saved images and the per-capture claims that keep one capture from overwriting another's file.
#include "SaveFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString prefix = QStringLiteral("Screenshot-");
const QString editedSuffix = QStringLiteral("-edited");

}

SaveFileNames::SaveFileNames()
    : SaveFileNames([](const QString &path) { return QFileInfo::exists(path); })
{
}

SaveFileNames::SaveFileNames(ExistsCheck exists)
    : exists(std::move(exists))
{
}

QString SaveFileNames::stamp(const QDateTime &date)
{
    // The C locale writes Western digits and the Gregorian calendar whatever the user's settings.
    return QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
}

QString SaveFileNames::autoSaveFileName(const CapturedImage &capture, bool edited, const QString &ext)
{
    return prefix + stamp(capture.takenAt) + (edited ? editedSuffix : QString()) + u'.' + ext;
}

QString SaveFileNames::saveAsFileName(const QString &ext, const QDateTime &date)
{
    return prefix + stamp(date) + u'.' + ext;
}

bool SaveFileNames::isWritableExtension(const QString &ext)
{
    static const QStringList writable{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("webp")};
    return writable.contains(ext.toLower());
}

QString SaveFileNames::saveAsFileName(const QUrl &source)
{
    const QString name = QFileInfo(source.path()).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    const bool hasExtension = dot > 0;
    QString base = hasExtension ? name.left(dot) : name;
    const QString sourceExt = hasExtension ? name.mid(dot + 1).toLower() : QString();
    const QString ext = isWritableExtension(sourceExt) ? sourceExt : QStringLiteral("png");
    if (!base.endsWith(editedSuffix))
        base += editedSuffix;
    return base + u'.' + ext;
}

QString SaveFileNames::numbered(const QString &base, int number, bool edited, const QString &ext)
{
    const QString count = number > 1 ? u'-' + QString::number(number) : QString();
    return base + count + (edited ? editedSuffix : QString()) + u'.' + ext;
}

QString SaveFileNames::claimAutoSaveName(const CapturedImage &capture, bool edited, const QString &folder,
                                         const QString &ext)
{
    const QString base = prefix + stamp(capture.takenAt);
    const QString key = capture.id.toString() + u'\n' + QDir::cleanPath(folder) + u'\n' + ext;
    auto claim = claims.find(key);
    if (claim == claims.end()) {
        const QDir dir(folder);
        int number = 1;
        // Both names of a number must be free, so the original and its edited copy stay a pair.
        while (exists(dir.filePath(numbered(base, number, false, ext)))
               || exists(dir.filePath(numbered(base, number, true, ext))))
            ++number;
        claim = claims.insert(key, number);
    }
    return numbered(base, *claim, edited, ext);
}
