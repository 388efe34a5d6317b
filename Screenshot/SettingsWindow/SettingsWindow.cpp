#include "SettingsWindow.h"

#include "AppSettings.h"
#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"
#include "CaptureSettingsTab.h"
#include "EditorSettingsTab.h"
#include "GeneralSettingsTab.h"
#include "SaveSettingsTab.h"
#include "ShortcutsSettingsTab.h"
#include "SymbolImage.h"
#include "WindowPresentation.h"

#include "platform/WindowSystem.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

QPointer<SettingsWindow> openWindow;

// Each tab's image: the desktop theme's icon for the tab's subject where the theme has one, else our own symbol.
struct TabImage {
    const char *themeName;
    const char *symbolName;
};

constexpr TabImage tabImages[] = {
    {"preferences-system", "gearshape"},
    {"input-keyboard", "keyboard"},
    {"camera-photo", "camera"},
    {"accessories-text-editor", "pencil.tip.crop.circle"},
    {"folder", "folder"},
};

}

QString SettingsWindow::title()
{
    return tr("Vantle Screenshot Settings");
}

SettingsWindow *SettingsWindow::current()
{
    return openWindow.data();
}

SettingsWindow *SettingsWindow::showOrRaise(const SettingsServices &services)
{
    if (!openWindow) {
        openWindow = new SettingsWindow(services);
        openWindow->placeOnWorkArea();
    }
    // A window already up gets no show event, so it is brought forward here.
    if (openWindow->isVisible())
        openWindow->present();
    openWindow->show();
    openWindow->raise();
    openWindow->activateWindow();
    return openWindow.data();
}

SettingsWindow::SettingsWindow(const SettingsServices &services)
    : services(services)
    , tabView(new QTabWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title());
    setFixedWidth(fixedWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabView);
    AppSettings &settings = services.settings;
    tabView->addTab(new GeneralSettingsTab(services), tr("General"));
    tabView->addTab(new ShortcutsSettingsTab(services), tr("Shortcuts"));
    tabView->addTab(new CaptureSettingsTab(settings), tr("Capture"));
    tabView->addTab(new EditorSettingsTab(settings), tr("Editor"));
    tabView->addTab(new SaveSettingsTab(services), tr("Save"));
    showTabImages();
    tabView->tabBar()->installEventFilter(this);
    BlueprintThemed::apply(this);
    BlueprintWindowChrome::install(this);
}

QString SettingsWindow::tabSymbol(int index)
{
    return index >= 0 && index < int(std::size(tabImages)) ? QString::fromLatin1(tabImages[index].symbolName)
                                                            : QString();
}

QString SettingsWindow::tabThemeIcon(int index)
{
    return index >= 0 && index < int(std::size(tabImages)) ? QString::fromLatin1(tabImages[index].themeName)
                                                            : QString();
}

// Our symbols take the colour of the tab titles beside them, so they are drawn again when that colour changes.
void SettingsWindow::showTabImages()
{
    const QColor tint = tabView->tabBar()->palette().color(QPalette::WindowText);
    for (int index = 0; index < tabView->count(); ++index)
        tabView->setTabIcon(index, SymbolImage::themedIcon(tabThemeIcon(index), tabSymbol(index), tint));
}

bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tabView->tabBar() && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        showTabImages();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::placeOnWorkArea()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    adjustSize();
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()).topLeft());
}

// Keys no control of the window took: Esc and Ctrl+W close it, as they close a settings window elsewhere on the
// desktop. A recorder waiting for a shortcut takes every key before it gets here.
void SettingsWindow::keyPressEvent(QKeyEvent *event)
{
    const QKeyCombination pressed = event->keyCombination();
    if (pressed == QKeyCombination(Qt::Key_Escape) || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_W)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::present()
{
    // A pending return to the tray would take the taskbar entry away while this window is up.
    services.presentation.cancelPendingMenuBarReturn();
    services.windowSystem.setActivationPolicy(vantle::platform::ActivationPolicy::Regular);
    services.windowSystem.activate();
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    present();
    QWidget::showEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        services.presentation.returnToMenuBarOnly();
}
