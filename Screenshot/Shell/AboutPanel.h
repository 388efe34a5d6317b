// The About window: the application's name, version and credits. One at a time; asking again fronts it.
#pragma once

#include <QPointer>
#include <QString>

class QFont;
class QWidget;

class AboutPanel {
public:
    static const QString &title();
    // The program's version, as the build names it ("0.1.0").
    static QString version();
    // The narrowest the panel is, so the window manager shows its whole title.
    static int minimumWidth(const QFont &font);
    // The acknowledgements file beside the program or in the XDG data folders; empty when none is found.
    static QString acknowledgementsPath();
    // The credits: one "Acknowledgments" link to that file, else a short line.
    static QString credits();

    // Shows the panel, or fronts the one already open; the caller runs this as a bringToFront action.
    static QWidget *showAboutPanel();
};
