// The editor window: the editor view in a window titled as the editor, at least 820 × 480 (wider when the view
// needs it), in the kit's chrome colour. Until the application's menu binds Save and Save As, the window carries
// Ctrl+S and Ctrl+Shift+S itself; it always carries Ctrl+W (close), Ctrl++ (zoom in) and Ctrl+- (zoom out).
#pragma once

#include "EditorView.h"

#include <QWidget>

class QAction;
class QShortcut;

class EditorWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize minimumContentSize{820, 480};

    EditorWindow(CaptureService &capture, RecentsSink &recents, AppSettings &settings,
                 WindowPresentation &presentation, const CanvasServices &services, EditorHooks hooks,
                 QWidget *parent = nullptr);

    EditorView &editor() const { return *view; }
    QAction *closeWindowAction() const { return closeAction; }
    QAction *zoomInWindowAction() const { return zoomInAction; }
    QAction *zoomOutWindowAction() const { return zoomOutAction; }

private:
    void addConventionalKeys();

    EditorView *view;
    QAction *closeAction = nullptr;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;
    QShortcut *saveShortcut;
    QShortcut *saveAsShortcut;
};
