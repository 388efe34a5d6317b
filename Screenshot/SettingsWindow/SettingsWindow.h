// The settings window, "Vantle Screenshot Settings": one at a time, 500 wide, the five tabs General, Shortcuts,
// Capture, Editor and Save, every control bound straight to a preference. Showing it puts the application in the
// taskbar and in front; closing it (also with Esc or Ctrl+W) deletes it and takes the application back to the tray
// unless the editor window is still up. It opens centred on the work area of the screen under the pointer.
#pragma once

#include "SettingsServices.h"

#include <QWidget>

class QTabWidget;

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 500;

    // Shows the one settings window, making it first when there is none, and fronts it.
    static SettingsWindow *showOrRaise(const SettingsServices &services);
    // The open window, if any.
    static SettingsWindow *current();
    static QString title();

    QTabWidget *tabs() const { return tabView; }
    // The tab's bundled symbol, and the name of the desktop theme's icon shown instead where the theme has it.
    static QString tabSymbol(int index);
    static QString tabThemeIcon(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit SettingsWindow(const SettingsServices &services);
    // Into the taskbar and in front of other programs' windows.
    void present();
    void showTabImages();
    // Centred on the work area, before the first showing, so the window manager keeps that place.
    void placeOnWorkArea();

    SettingsServices services;
    QTabWidget *tabView;
};
