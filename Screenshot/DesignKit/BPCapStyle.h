// How a key cap looks: the small cap of menus and lists, and the large cap of a key combination. Both shapes are
// one rounded rectangle with the key's name centred on it.
#pragma once

#include "BlueprintPalette.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

struct BPCapStyle {
    QFont font;
    double horizontalPadding = 0;
    QSizeF minimumSize;
    double radius = 0;
    double borderWidth = 0;
    QColor text;
    QColor fill;
    QColor border;

    static BPCapStyle small(const BlueprintPalette &bp, bool active);
    static BPCapStyle large(const BlueprintPalette &bp, bool active);

    // The key's natural size with padding, at least the minimum size.
    QSizeF size(const QString &key) const;
    void paint(QPainter &painter, const QRectF &rect, const QString &key) const;
};
