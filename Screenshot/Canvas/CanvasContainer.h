// The editor window's host of the canvas: it makes one CanvasView per capture, hands it the window's models and
// installs the closures through which the window's controls drive it. A capture with the id already shown
// changes nothing; a new id gets a new, wired, loaded view and the previous view is destroyed (which writes its
// document to its record). The closures hold the view weakly, so they do nothing once it is gone.
#pragma once

#include "CanvasServices.h"
#include "CapturedImage.h"
#include "PendingWork.h"

#include "platform/Clock.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class CanvasReadout;
class CanvasState;
class CanvasView;
class CropBarState;
class RecentsSink;
class ToolState;
class QVBoxLayout;

class CanvasContainer : public QWidget {
    Q_OBJECT

public:
    // The editor window's models, which outlive every canvas. The sink may be null (nothing is recorded).
    struct Models {
        CanvasState &state;
        ToolState &tools;
        CanvasReadout &readout;
        CropBarState &cropBar;
        RecentsSink *recents = nullptr;
    };

    CanvasContainer(const CanvasServices &services, const Models &models, QWidget *parent = nullptr);
    ~CanvasContainer() override;

    void setCapture(const CapturedImage &capture);
    // Destroys the canvas (which writes its document to its record) once its window has closed, so that nothing
    // of the capture stays in memory; the next capture, the same one again included, gets a new canvas. Not from
    // inside the canvas's own handlers.
    void clear();
    // The canvas showing the current capture; null before the first.
    CanvasView *view() const { return current; }
    // Runs the closure once the thumbnail bakes of this container's canvases, the closed ones' included, have
    // ended: at once when none runs.
    void whenWorkDone(std::function<void()> done);

    // The one way the editor window is shown: at once, or, while the canvas is fitting a new capture, with the
    // first fitted frame (at the latest one second after the load).
    void presentWindow();
    bool isPresentPending() const { return presentPending; }

signals:
    // The window was shown by presentWindow.
    void windowPresented();

private:
    void installClosures(CanvasView *view);
    // The toolbar's tool, colour and style closures.
    void installStyleClosures(CanvasView *view);

    void installSaveClosures(QPointer<CanvasView> view);
    void showWindow();

    // Before the services, which point at it.
    PendingWork work;
    CanvasServices services;
    Models models;
    QVBoxLayout *layout = nullptr;
    QPointer<CanvasView> current;
    std::optional<QUuid> lastCaptureID;
    bool presentPending = false;
};
