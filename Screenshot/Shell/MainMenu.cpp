/*
 * Builds the menu bar for a window and decides which windows a "close all" touches. Each menu row
 * carries its own copy of a hook or of a static function that opens a data file on the desktop.
 * The window helpers are static and keep no state: userWindows() filters the top-level widgets,
 * and closeWindows() closes those it is given unless a modal dialog holds them.
 */
#include "MainMenu.h"

#include "AboutPanel.h"
#include "DataFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QMenuBar>
#include <QUrl>

namespace {

// A file that cannot be located is passed over silently.
void openDataFile(const QString &name)
{
    const QString path = DataFiles::locate(name);
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void addItem(QMenu *menu, const QString &title, const QKeySequence &keys, std::function<void()> action)
{
    QAction *item = menu->addAction(title);
    item->setShortcut(keys);
    item->setShortcutVisibleInContextMenu(true);
    // The action is copied into the connection, so the row works without the MainMenu that made
    // it. An unset hook leaves a row that does nothing when chosen.
    QObject::connect(item, &QAction::triggered, item, [action] {
        if (action)
            action();
    });
}

// The search goes through all descendants of the window, so a dialog without this window among its
// ancestors does not hold it open.
bool showsModalDialog(const QWidget *window)
{
    const auto dialogs = window->findChildren<QDialog *>();
    for (const QDialog *dialog : dialogs)
        if (dialog->isVisible() && dialog->isModal())
            return true;
    return false;
}

}

MainMenu::MainMenu(MainMenuHooks hooks, QObject *parent)
    : QObject(parent)
    , hooks(std::move(hooks))
{
}

QMenuBar *MainMenu::makeMenuBar(QWidget *window) const
{
    // The window is the bar's parent and deletes it along with itself.
    auto *bar = new QMenuBar(window);
    QMenu *application = bar->addMenu(QStringLiteral("Vantle Screenshot"));
    addItem(application, QStringLiteral("About Vantle Screenshot"), {}, hooks.showAbout);
    addItem(application, QStringLiteral("Acknowledgments"), {}, openAcknowledgements);
    application->addSeparator();
    addItem(application, QStringLiteral("Close All Windows"), QKeySequence(Qt::CTRL | Qt::Key_Q),
            hooks.closeAllWindows);
    addItem(application, QStringLiteral("Quit Vantle Screenshot"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q),
            hooks.quit);
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    addItem(file, QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O), hooks.openImage);
    addItem(file, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), hooks.save);
    addItem(file, QStringLiteral("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), hooks.saveAs);
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    addItem(help, QStringLiteral("Vantle Screenshot Help"), {}, openHelp);
    return bar;
}

QList<QWidget *> MainMenu::closeWindows(const QList<QWidget *> &windows)
{
    QList<QWidget *> closed;
    for (QWidget *window : windows) {
        // Checked as the loop reaches each window, so one hidden by an earlier close() is skipped
        // and left out of the result.
        if (!window->isVisible() || showsModalDialog(window))
            continue;
        // Listed before close() and whatever its outcome: a window may refuse to close and still
        // be in the list.
        closed << window;
        window->close();
    }
    return closed;
}

QList<QWidget *> MainMenu::userWindows(const QList<QWidget *> &topLevels)
{
    QList<QWidget *> windows;
    for (QWidget *widget : topLevels) {
        const Qt::WindowType type = widget->windowType();
        const bool managed = !widget->windowFlags().testFlag(Qt::BypassWindowManagerHint);
        // The type test is an exact match, so popups, tool windows and tooltips drop out although
        // they are top-level widgets too.
        if (widget->isVisible() && managed && (type == Qt::Window || type == Qt::Dialog))
            windows << widget;
    }
    return windows;
}

void MainMenu::openAcknowledgements()
{
    openDataFile(QStringLiteral("Acknowledgements.txt"));
}

void MainMenu::openHelp()
{
    openDataFile(QStringLiteral("README.md"));
}
