// The Save As panel's format rows and the name rules that go with them.
#include "SavePanelFormats.h"

#include "SaveFileNames.h"

#include <QFileInfo>

namespace {

// The extension after the last dot of the name's last component; empty for none or a leading dot only.
QString extensionOf(const QString &name)
{
    const QString fileName = QFileInfo(name).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // ".png" has its dot at 0 and so counts as having no extension; "a.b.png" gives "png".
    return dot > 0 ? fileName.mid(dot + 1) : QString();
}

}

QStringList SavePanelFormats::nameFilters()
{
    QStringList filters;
    for (const Format &format : formats)
        filters << QString::fromLatin1(format.filter);
    return filters;
}

int SavePanelFormats::rowOfFilter(const QString &filter)
{
    for (int row = 0; row < int(formats.size()); ++row) {
        // The panel hides the filters' patterns, so the text may come back as the full filter or
        // as the bare title; either one finds the row.
        if (filter == QLatin1String(formats[row].filter) || filter == QLatin1String(formats[row].title))
            return row;
    }
    return -1;
}

int SavePanelFormats::initialRow(const QString &name)
{
    QString ext = extensionOf(name).toLower();
    if (ext == QLatin1String("jpeg"))
        ext = QStringLiteral("jpg");
    for (int row = 0; row < int(formats.size()); ++row) {
        // Both WebP rows share the extension, so skipping the lossy one makes "shot.webp" select
        // row 2, not row 3.
        if (ext == QLatin1String(formats[row].ext) && !formats[row].webpLossy)
            return row;
    }
    return 0;
}

QString SavePanelFormats::renamed(const QString &name, int row)
{
    if (!isRow(row))
        return name;
    const QString ext = extensionOf(name);
    // The extra 1 takes off the dot: "a.b.png" keeps 7 - 3 - 1 = 3 characters, "a.b".
    const QString base = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    return base + u'.' + QLatin1String(formats[row].ext);
}

QString SavePanelFormats::withWritableExtension(const QString &path, int row)
{
    // Unlike renamed, this keeps a foreign ending: "report.v2" with row 1 becomes "report.v2.jpg",
    // while "shot.png" stays as it is even then.
    if (SaveFileNames::isWritableExtension(extensionOf(path)))
        return path;
    return path + u'.' + QLatin1String(formats[isRow(row) ? row : 0].ext);
}

bool SavePanelFormats::isLossless(int row)
{
    // The row check comes first because it guards the array access; -1 returns true without
    // reading formats.
    return !isRow(row) || !formats[row].webpLossy;
}
