// The editor's icons: monochrome SVGs drawn for this project, looked up by symbol name ("crop", "checkmark",
// "text.alignleft") and drawn tinted at any size. Weights are not modelled: each icon has the one stroke it
// was drawn with.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

class SymbolImage {
public:
    static bool exists(const QString &name);
    // The icon fitted into the rectangle, keeping its proportions, in one colour; an unknown name draws nothing.
    static void paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &tint);
    // The icon as a picture of the given pixel size; a null image for an unknown name.
    static QImage image(const QString &name, const QSize &pixels, const QColor &tint);
    // The icon as a QIcon for widgets that take one (tabs, menus), drawn at the usual icon sizes and at twice
    // them for HiDPI; a null icon for an unknown name.
    static QIcon icon(const QString &name, const QColor &tint);
    // The desktop theme's icon of that name where the theme has one, else the bundled symbol.
    static QIcon themedIcon(const QString &themeName, const QString &name, const QColor &tint);
};
