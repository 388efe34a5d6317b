// The window around the editor view and its two save keys.
#include "EditorWindow.h"

#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"
#include "WindowPresentation.h"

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
}
