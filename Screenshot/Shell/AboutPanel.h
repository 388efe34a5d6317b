// The About window: the application's name, version and credits. One at a time; asking again fronts it.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

class AboutPanel {
public:
    static const QString &title();
    // The credits text: the acknowledgements file when installed, else a short line.
    static QString credits();

    // Shows the panel, or fronts the one already open; the caller runs this as a bringToFront action.
    static QWidget *showAboutPanel();
};
