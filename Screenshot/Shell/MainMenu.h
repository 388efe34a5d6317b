// The application's main menu. X11 has no global menu bar, so it is a menu bar on the windows that carry it
// (the editor): About, Acknowledgments, Open…, Save, Save As…, Help, "Close All Windows" (Ctrl+Q) and
// "Quit Vantle Screenshot" (Ctrl+Alt+Q), both shown, since there are no Alt alternates in menus here.
#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QMenuBar;
class QWidget;

struct MainMenuHooks {
    std::function<void()> showAbout;
    std::function<void()> openImage;
    std::function<void()> save;
    std::function<void()> saveAs;
    std::function<void()> closeAllWindows;
    std::function<void()> quit;
};

class MainMenu : public QObject {
    Q_OBJECT

public:
    explicit MainMenu(MainMenuHooks hooks, QObject *parent = nullptr);

    // A menu bar for the window, its actions calling the hooks.
    QMenuBar *makeMenuBar(QWidget *window) const;

    // Closes the windows, except one showing a modal dialog (a sheet stays with its window): the dialog stays
    // open and so does its window. Returns the windows asked to close.
    static QList<QWidget *> closeWindows(const QList<QWidget *> &windows);
    // Of the top-level widgets, the shown windows and dialogs a user deals with: no menus, tooltips or toasts,
    // and nothing the window manager never sees, such as the tray icon's own window.
    static QList<QWidget *> userWindows(const QList<QWidget *> &topLevels);

    static void openAcknowledgements();
    static void openHelp();

private:
    MainMenuHooks hooks;
};
