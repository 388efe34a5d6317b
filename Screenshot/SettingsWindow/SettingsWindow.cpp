#include "SettingsWindow.h"

#include "AppSettings.h"
#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"
#include "CaptureSettingsTab.h"
#include "EditorSettingsTab.h"
#include "GeneralSettingsTab.h"
#include "SaveSettingsTab.h"
#include "ShortcutsSettingsTab.h"
#include "WindowPresentation.h"

#include "platform/WindowSystem.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPointer<SettingsWindow> openWindow;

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
    if (!openWindow)
        openWindow = new SettingsWindow(services);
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
    BlueprintThemed::apply(this);
    BlueprintWindowChrome::install(this);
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
