// Engine matches are remembered per name for the process: the fonts installed do not change under a running
// editor often enough to ask fontconfig on every paint.
#include "FontFamilies.h"

#include "ToolState.h"

#include "Sources/Bridge/VantleFontMatch.h"

#include <QFontDatabase>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

QStringList FontFamilies::database()
{
    return QFontDatabase::families();
}

QStringList FontFamilies::installed(const QStringList &databaseFamilies)
{
    static const QRegularExpression foundry(QStringLiteral("^(.*\\S)\\s+\\[[^\\]]*\\]$"));
    QStringList names;
    names.reserve(databaseFamilies.size());
    for (const QString &family : databaseFamilies) {
        const QRegularExpressionMatch match = foundry.match(family);
        names.append(match.hasMatch() ? match.captured(1) : family);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a < b; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    names.removeAll(QString());
    return names;
}

QStringList FontFamilies::listed(bool exposeAll, const Source &source)
{
    if (!exposeAll)
        return ToolState::fontRing();
    return QStringList{QString()} + installed(source ? source() : database());
}

QStringList FontFamilies::matching(const QStringList &families, const QString &search)
{
    if (search.isEmpty())
        return families;
    QStringList kept;
    for (const QString &family : families) {
        if (shownName(family).contains(search, Qt::CaseInsensitive))
            kept.append(family);
    }
    return kept;
}

QString FontFamilies::shownName(const QString &family)
{
    return family.isEmpty() ? QStringLiteral("System") : family;
}

QString FontFamilies::drawingFamily(const QString &family)
{
    static QHash<QString, QString> matched;
    if (const auto known = matched.constFind(family); known != matched.constEnd())
        return *known;
    char buffer[256];
    const QByteArray name = family.toUtf8();
    const size_t length = vantle_font_matched_family(name.constData(), buffer, sizeof buffer);
    const QString drawn = length > 0 ? QString::fromUtf8(buffer, qsizetype(length)) : family;
    matched.insert(family, drawn);
    return drawn;
}
