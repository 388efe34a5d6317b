// One column of the gallery: every kit component in the palette of the desktop appearance in effect when it is
// built.
#pragma once

#include <QWidget>

class GalleryColumn : public QWidget {
    Q_OBJECT

public:
    explicit GalleryColumn(const QString &caption);
};
