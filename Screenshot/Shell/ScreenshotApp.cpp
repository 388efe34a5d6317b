#include "ScreenshotApp.h"

#include "AboutPanel.h"
#include "AppDelegate.h"
#include "CanvasContainer.h"
#include "CanvasView.h"
#include "DesktopServices.h"
#include "EditorHooks.h"
#include "EditorWindow.h"
#include "MainMenu.h"
#include "MenuBarContent.h"
#include "MenuBarLabel.h"
#include "RecentsStore.h"
#include "SettingsWindow.h"
#include "ToolState.h"
#include "TrayToast.h"

#include "platform/ApplicationRegistry.h"
#include "platform/AutostartEntry.h"
#include "platform/GnomeSystemShortcuts.h"
#include "platform/JsonSettingsStore.h"
#include "platform/LocalSingleInstance.h"
#include "platform/SettingsOpener.h"
#include "platform/SyslogLog.h"

#include <QApplication>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>

namespace {

// Failures the status line alone would tell nobody while no editor is on screen.
bool worthAToast(const QString &status)
{
    return status == QStringLiteral("couldn't restore capture") ||
           status == QStringLiteral("couldn't reopen that capture") ||
           status.startsWith(QStringLiteral("couldn't read "));
}

}

struct ScreenshotApp::Parts {
    explicit Parts(ScreenshotApp &owner, const ShellCommandLine &commandLine)
        : defaults(vantle::platform::JsonSettingsStore::standardPath(), log)
        , instance(log)
        , desktop({log, defaults, loginItem, instance})
        , toast(desktop.windowSystem, desktop.clock,
                [this] { return label ? label->trayIcon().geometry() : QRect(); })
        , delegate(services(), ShellHooks{}, commandLine)
    {
        desktop.setProcessWide(true);
        label = std::make_unique<MenuBarLabel>(delegate.capture(), delegate.captureTimer(),
                                               [&owner] { owner.showEditor(); });
        MenuBarHooks hooks;
        hooks.showAbout = [] { AboutPanel::showAboutPanel(); };
        hooks.openImage = [this] { presentOpenPanel(); };
        hooks.openSettings = [this] { SettingsWindow::showOrRaise(settingsServices()); };
        content = std::make_unique<MenuBarContent>(delegate, desktop.presentation, defaults, desktop.clock, hooks);
        mainMenu = std::make_unique<MainMenu>(mainMenuHooks());
        QObject::connect(&delegate.capture(), &CaptureService::statusChanged, &toast, [this] {
            const QString status = delegate.capture().status();
            if (worthAToast(status) && !desktop.presentation.hasVisibleEditorWindow())
                toast.showToast(status, QString());
        });
        delegate.installTerminationSignals();
    }

    ~Parts()
    {
        // The tray menu's thumbnail fits post back to the main thread: done while everything they reach is here.
        QThreadPool::globalInstance()->waitForDone();
        // The settings window works on the delegate's preferences and the services below.
        delete SettingsWindow::current();
        editor.reset();
        // The closing editor's last thumbnail is still being encoded; its completion hands the file to the record
        // store, which goes with the delegate below. It runs now, on this thread: once the hooks are gone it would
        // run on the encoding thread, after the store.
        desktop.dispatcher.finishPending();
        // The thumbnails that finishing announced are fitted for the tray menu on the pool.
        QThreadPool::globalInstance()->waitForDone();
        desktop.setProcessWide(false);
    }

    MainMenuHooks mainMenuHooks()
    {
        MainMenuHooks hooks;
        hooks.showAbout = [this] {
            desktop.presentation.applyAppIcon();
            desktop.presentation.bringToFront([] { AboutPanel::showAboutPanel(); });
        };
        hooks.openImage = [this] { desktop.presentation.bringToFront([this] { presentOpenPanel(); }); };
        hooks.save = [this] { runEditorCommand(&ToolState::saveImage); };
        hooks.saveAs = [this] { runEditorCommand(&ToolState::saveImageAs); };
        hooks.closeAllWindows = [] { MainMenu::closeWindows(ownWindows()); };
        hooks.quit = [this] { delegate.requestQuit(); };
        return hooks;
    }

    // The one editor window, made on first use: hidden, its main menu bound.
    EditorWindow &editorWindow()
    {
        if (editor)
            return *editor;
        EditorHooks hooks;
        hooks.registerEditorTools = [this](ToolState *tools) { delegate.editorTools = tools; };
        hooks.showOnboarding = [this] { delegate.showOnboarding(OnboardingStep::Permission); };
        editor = std::make_unique<EditorWindow>(delegate.capture(), delegate.recents(), delegate.settings(),
                                                desktop.presentation, desktop.canvasServices(), hooks);
        // The main menu takes over Save and Save As from the window's own keys.
        const auto keys = editor->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly);
        for (QShortcut *key : keys)
            key->setEnabled(false);
        if (QLayout *layout = editor->layout())
            layout->setMenuBar(mainMenu->makeMenuBar(editor.get()));
        return *editor;
    }

    // Asks for an image file; the chosen one opens in the editor like a capture, through the delegate's opener like
    // every other file.
    void presentOpenPanel()
    {
        CaptureService::presentOpenPanel([this](std::optional<QString> path) {
            if (path)
                delegate.openImage(*path);
        });
    }

    // The open editor's save closures; nothing without an editor or before it installed them.
    void runEditorCommand(std::function<void()> ToolState::*closure)
    {
        ToolState *tools = delegate.editorTools.data();
        if (tools && tools->*closure)
            (tools->*closure)();
    }

    static QList<QWidget *> ownWindows()
    {
        return MainMenu::userWindows(QApplication::topLevelWidgets());
    }

    ShellServices services()
    {
        ShellServices made = desktop.shellServices();
        made.settingsOpener = &settingsOpener;
        made.desktopShortcuts = &desktopShortcuts;
        made.applications = &applications;
        made.toast = &toast;
        return made;
    }

    SettingsServices settingsServices()
    {
        return SettingsServices{delegate.settings(),
                                desktop.presentation,
                                desktop.windowSystem,
                                desktop.clock,
                                desktopShortcuts,
                                settingsOpener,
                                []() -> SettingsDelegate * { return AppDelegate::shared(); }};
    }

    vantle::platform::SyslogLog log;
    vantle::platform::JsonSettingsStore defaults;
    vantle::platform::AutostartEntry loginItem;
    vantle::platform::LocalSingleInstance instance;
    DesktopServices desktop;
    vantle::platform::DesktopSettingsOpener settingsOpener;
    vantle::platform::GnomeSystemShortcuts desktopShortcuts;
    vantle::platform::XdgApplicationRegistry applications;
    TrayToast toast;
    AppDelegate delegate;
    std::unique_ptr<MenuBarLabel> label;
    std::unique_ptr<MenuBarContent> content;
    std::unique_ptr<MainMenu> mainMenu;
    std::unique_ptr<EditorWindow> editor;
};

ScreenshotApp::ScreenshotApp(const ShellCommandLine &commandLine)
    : parts(std::make_unique<Parts>(*this, commandLine))
{
}

ScreenshotApp::~ScreenshotApp() = default;

void ScreenshotApp::start()
{
    parts->delegate.runStartup();
    // A later copy has handed over and is ending: it shows nothing.
    if (!parts->delegate.isLaunched())
        return;
    parts->label->show(&parts->content->menu());
    // On a later pass, once start-up's own work has run.
    QTimer::singleShot(0, [this] { prepareEditor(); });
}

// As the capture overlay is kept ready: the window and its content made, polished and laid out, and its native
// window created, all hidden, so that a capture only loads its picture and maps the window.
void ScreenshotApp::prepareEditor()
{
    EditorWindow &window = parts->editorWindow();
    if (window.isVisible())
        return;
    window.ensurePolished();
    if (QLayout *layout = window.layout())
        layout->activate();
    window.winId();
    // What start-up and the making freed goes back before the program sits in the tray.
    parts->desktop.heapTrimmer.trim();
}

void ScreenshotApp::showEditor()
{
    Parts &p = *parts;
    EditorWindow &window = p.editorWindow();
    // On the next pass: the editor's own handler of a new capture, which runs after this one, has loaded it then,
    // and its canvas maps the window as soon as the capture is fitted (placed while unmapped, the window needs
    // no second round trip with the window manager). Only the activation waits until the window manager can
    // hand the focus to a window that has just entered the taskbar.
    QTimer::singleShot(0, &window, [&p, &window] {
        CanvasContainer *canvas = window.editor().canvasContainer();
        p.desktop.presentation.bringToFront([&window, canvas] {
            canvas->presentWindow();
            window.raise();
            window.activateWindow();
        });
        if (!window.isVisible())
            canvas->presentWindow();
    });
}

QWidget *ScreenshotApp::editorWindow() const
{
    return parts->editor.get();
}
