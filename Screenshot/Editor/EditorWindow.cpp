// The window around the editor view, its two save keys, and the keys a Linux window answers to besides those the
// editor names: Ctrl+W closes it (through the unsaved-changes guard, as its close button does), Ctrl++ zooms in a
// step and Ctrl+- out a step, as the rail's zoom buttons do.
#include "EditorWindow.h"

#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"
#include "StatusRail.h"
#include "WindowPresentation.h"

#include <QAction>
#include <QShortcut>
#include <QVBoxLayout>

EditorWindow::EditorWindow(CaptureService &capture, RecentsSink &recents, AppSettings &settings,
                           WindowPresentation &presentation, const CanvasServices &services, EditorHooks hooks,
                           QWidget *parent)
    : QWidget(parent, Qt::Window)
    , view(new EditorView(capture, recents, settings, presentation, services, std::move(hooks)))
    , saveShortcut(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this))
    , saveAsShortcut(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this))
{
    setWindowTitle(WindowPresentation::editorWindowTitle());
    // The least size is the view's: it widens itself past 820 when its top bar needs more, and a window with a
    // fixed least size of its own would keep the old width and cut the bar's and the rail's right ends off.
    view->setMinimumHeight(minimumContentSize.height());
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    BlueprintThemed::apply(this);
    BlueprintWindowChrome::install(this);
    // Window-wide, so the keys also save while a text box on the canvas is being edited.
    for (QShortcut *shortcut : {saveShortcut, saveAsShortcut})
        shortcut->setContext(Qt::WindowShortcut);
    connect(saveShortcut, &QShortcut::activated, view, &EditorView::save);
    connect(saveAsShortcut, &QShortcut::activated, view, &EditorView::saveAs);
    addConventionalKeys();
}

namespace {

// The keys named, then whatever else the desktop binds to the same command (Ctrl+F4 to close, on some).
QList<QKeySequence> withPlatformKeys(QList<QKeySequence> keys, QKeySequence::StandardKey command)
{
    const QList<QKeySequence> platform = QKeySequence::keyBindings(command);
    for (const QKeySequence &key : platform) {
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

}

// Actions, not shortcuts: the main menu replaces the window's own shortcuts, and these stay whatever menu the
// window carries.
void EditorWindow::addConventionalKeys()
{
    closeAction = new QAction(this);
    closeAction->setShortcuts(withPlatformKeys({QKeySequence(Qt::CTRL | Qt::Key_W)}, QKeySequence::Close));
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    zoomInAction = new QAction(this);
    // Ctrl++ as the keys name it (Ctrl+Shift+= on a US keyboard, the keypad's +), and Ctrl+= for the same key
    // without Shift.
    zoomInAction->setShortcuts(withPlatformKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, QKeySequence::ZoomIn));
    connect(zoomInAction, &QAction::triggered, view->statusRail(), &StatusRail::zoomIn);
    zoomOutAction = new QAction(this);
    // Ctrl+- on either keyboard: a keypad key that no shortcut names is matched as the main keyboard's.
    zoomOutAction->setShortcuts(withPlatformKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, QKeySequence::ZoomOut));
    connect(zoomOutAction, &QAction::triggered, view->statusRail(), &StatusRail::zoomOut);
    addActions({closeAction, zoomInAction, zoomOutAction});
}
