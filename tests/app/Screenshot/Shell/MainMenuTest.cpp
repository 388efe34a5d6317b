// The main menu: its items, keys and hooks, and "Close All Windows" over plain windows, one showing a modal
// dialog (a sheet), which stays with its dialog.
#include "MainMenu.h"

#include "TestApplication.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Drives the menu bar through its actions and the window commands through real widgets, without a
// user. The helper flattens the bar into a map from item text to action, which the first test uses
// to compare shortcuts and trigger items. The other tests hand explicit window lists to the static
// functions and check both the returned list and what is still visible. There the order matters:
// windows closed in one step are the hidden ones of the next.
std::map<QString, QAction *> itemsOf(QMenuBar *bar)
{
    std::map<QString, QAction *> items;
    // Goes one level deep: an item that opens a submenu would be listed under its own text,
    // without its children. Two items with the same text would share one entry, the later one
    // winning.
    for (QAction *top : bar->actions())
        if (top->menu())
            for (QAction *item : top->menu()->actions())
                if (!item->isSeparator())
                    items[item->text()] = item;
    return items;
}

}

TEST(MainMenu, itemsCarryTheirKeysAndCallTheirHooks)
{
    ensureApplication();
    // The hooks write to this list by reference, so it is declared before the menu and outlives
    // it.
    QStringList called;
    MainMenuHooks hooks;
    hooks.showAbout = [&] { called << "about"; };
    hooks.openImage = [&] { called << "open"; };
    hooks.save = [&] { called << "save"; };
    hooks.saveAs = [&] { called << "saveAs"; };
    hooks.closeAllWindows = [&] { called << "close"; };
    hooks.quit = [&] { called << "quit"; };
    MainMenu menu(hooks);
    QWidget window;
    QMenuBar *bar = menu.makeMenuBar(&window);
    QStringList menus;
    for (QAction *top : bar->actions())
        menus << top->text();
    EXPECT_EQ(menus, (QStringList{"Vantle Screenshot", "File", "Help"}));

    const auto items = itemsOf(bar);
    // An empty sequence means the item must have no shortcut. Ctrl+Q belongs to closing the
    // windows, and quitting needs Alt as well.
    const std::map<QString, QKeySequence> keys{
        {"About Vantle Screenshot", {}},
        {"Acknowledgments", {}},
        {"Close All Windows", QKeySequence(QStringLiteral("Ctrl+Q"))},
        {"Quit Vantle Screenshot", QKeySequence(QStringLiteral("Ctrl+Alt+Q"))},
        {"Open…", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"Save", QKeySequence(QStringLiteral("Ctrl+S"))},
        {"Save As…", QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {"Vantle Screenshot Help", {}},
    };
    // Equal sizes plus a lookup of each title below prove the two sets are the same, so an extra
    // item fails as surely as a missing one.
    ASSERT_EQ(items.size(), keys.size());
    for (const auto &[title, sequence] : keys) {
        ASSERT_TRUE(items.count(title)) << title.toStdString();
        EXPECT_EQ(items.at(title)->shortcut(), sequence) << title.toStdString();
    }
    // Only the items whose hooks were set above are triggered. Titles go through fromUtf8 because
    // some contain the "…" character.
    for (const char *title : {"About Vantle Screenshot", "Open…", "Save", "Save As…", "Close All Windows",
                              "Quit Vantle Screenshot"})
        items.at(QString::fromUtf8(title))->trigger();
    // Comparing the whole list also shows that each hook ran once and that no item set off
    // another's.
    EXPECT_EQ(called, (QStringList{"about", "open", "save", "saveAs", "close", "quit"}));
}

TEST(MainMenu, closeAllWindowsSparesAWindowShowingAModalDialog)
{
    ensureApplication();
    auto plain = std::make_unique<QWidget>();
    auto editor = std::make_unique<QWidget>();
    auto withSheet = std::make_unique<QWidget>();
    auto hidden = std::make_unique<QWidget>();
    for (QWidget *window : {plain.get(), editor.get(), withSheet.get()})
        window->show();
    auto *sheet = new QDialog(withSheet.get());
    // Qt ignores a modality change on a visible window, so this has to come before show().
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();

    const QList<QWidget *> closed =
        MainMenu::closeWindows({plain.get(), editor.get(), withSheet.get(), hidden.get()});
    // The result holds just the windows that were closed, in the order given; the one never shown
    // is left out.
    EXPECT_EQ(closed, (QList<QWidget *>{plain.get(), editor.get()}));
    EXPECT_FALSE(plain->isVisible());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(withSheet->isVisible());
    EXPECT_TRUE(sheet->isVisible());

    // Once the sheet is gone its window closes too; with nothing open the command does nothing.
    sheet->hide();
    EXPECT_EQ(MainMenu::closeWindows({withSheet.get()}), (QList<QWidget *>{withSheet.get()}));
    EXPECT_FALSE(withSheet->isVisible());
    // All three are hidden by now, so there is nothing left to close.
    EXPECT_TRUE(MainMenu::closeWindows({plain.get(), editor.get(), withSheet.get()}).isEmpty());
}

TEST(MainMenu, userWindowsLeaveOutTheTrayIconMenusAndHiddenWindows)
{
    ensureApplication();
    auto plain = std::make_unique<QWidget>();
    auto dialog = std::make_unique<QDialog>();
    // The tray icon's own window is a frameless window the window manager never manages.
    auto trayIcon = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                           Qt::BypassWindowManagerHint);
    auto popup = std::make_unique<QWidget>(nullptr, Qt::Popup);
    auto toolTip = std::make_unique<QWidget>(nullptr, Qt::ToolTip);
    auto hidden = std::make_unique<QWidget>();
    // The cast gives the braced list a single element type; a QDialog pointer among QWidget
    // pointers would not compile here.
    for (QWidget *window : {plain.get(), static_cast<QWidget *>(dialog.get()), trayIcon.get(), popup.get(),
                            toolTip.get()})
        window->show();

    const QList<QWidget *> all{plain.get(), dialog.get(), trayIcon.get(), popup.get(), toolTip.get(), hidden.get()};
    EXPECT_EQ(MainMenu::userWindows(all), (QList<QWidget *>{plain.get(), dialog.get()}));
    // Closing works on the filtered list, so the visible tray icon window is not among the windows
    // passed on.
    MainMenu::closeWindows(MainMenu::userWindows(all));
    EXPECT_TRUE(trayIcon->isVisible()) << "Close All Windows leaves the tray icon in the tray";
}
