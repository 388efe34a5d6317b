// The families the font control lists: the curated ring, or every installed family after "System". Qt names a
// family that two foundries make "Family [Foundry]"; the engine matches families by name through fontconfig,
// so the suffix goes and the duplicates merge.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class FontFamilies {
public:
    using Source = std::function<QStringList()>;

    // The installed families, as the font database reports them.
    static QStringList database();
    // Foundry suffixes stripped, duplicates merged, sorted by code units (upper case before lower case).
    static QStringList installed(const QStringList &databaseFamilies);
    // The empty name ("System") and every installed family, or the curated ring in its own order.
    static QStringList listed(bool exposeAll, const Source &source);
    // The families whose shown name contains the search text, ignoring case; all for an empty search.
    static QStringList matching(const QStringList &families, const QString &search);
    // "System" for the empty name, else the name itself.
    static QString shownName(const QString &family);
    // The installed family the engine draws the name in (its alias table reaches Debian faces Qt cannot name),
    // so a row can be drawn in the face the text will get. The name itself when the engine finds no font.
    static QString drawingFamily(const QString &family);
};
