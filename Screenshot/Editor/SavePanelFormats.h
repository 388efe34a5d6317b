// The formats the Save As panel offers, and how the chosen one and the typed name keep each other in step: the
// first row matching the proposed name is selected, choosing a row rewrites the name's extension, and a name
// without an extension we write gets the selected row's.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

class SavePanelFormats {
public:
    struct Format {
        const char *title;
        const char *filter;
        const char *ext;
        bool webpLossy;
    };

    static constexpr std::array<Format, 4> formats{{
        {"PNG", "PNG (*.png)", "png", false},
        {"JPEG", "JPEG (*.jpg *.jpeg)", "jpg", false},
        {"WebP (Lossless)", "WebP (Lossless) (*.webp)", "webp", false},
        {"WebP (Lossy)", "WebP (Lossy) (*.webp)", "webp", true},
    }};

    static QStringList nameFilters();
    // The row of the filter text; -1 for one not offered.
    static int rowOfFilter(const QString &filter);
    // The first lossless row whose extension is the name's ("jpeg" read as "jpg"); else the PNG row.
    static int initialRow(const QString &name);
    // The name without its extension, then "." and the row's.
    static QString renamed(const QString &name, int row);
    // The path unchanged when it ends in an extension we write, else with the row's extension added.
    static QString withWritableExtension(const QString &path, int row);
    // Every row but the lossy WebP one asks for lossless; so does a row that is not valid.
    static bool isLossless(int row);

private:
    static bool isRow(int row) { return row >= 0 && row < int(formats.size()); }
};
