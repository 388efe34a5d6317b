// The watchdog and the dialog watch come from OverlayPassGuard; this file adds what is particular to the region
// selection: its log lines, the hidden pointer and moving the same view (with its drag) into a rebuilt window.
#include "RegionSelectController.h"

#include "Diagnostics.h"
#include "RegionSelectView.h"
#include "RegionSelectWindow.h"

#include "platform/CursorVisibility.h"

#include <QElapsedTimer>

// The guard is declared after the services, so the clock it takes is already in place. The
// parameter of the same name has been moved from by then, hence the explicit this.
RegionSelectController::RegionSelectController(Services services, CapturedImage frozen, QRect monitor,
                                               WindowBaseline alertBaseline)
    : services(std::move(services))
    , frozen(std::move(frozen))
    , monitor(monitor)
    , alertBaseline(std::move(alertBaseline))
    , guard(this->services.clock, QStringLiteral("[region]"),
            OverlayPassGuard::Overlay{
                .isVisible = [this] { return windowOnScreen(); },
                .visibilityDescription = [this] {
                    return shownWindow ? visibilityDescription(shownWindow) : QStringLiteral("window gone");
                },
                .rebuild = [this] { rebuildOverlay(); },
                .dialogOverScreen = [this](const QString &tag) {
                    return this->services.dialogs.systemDialogOverCaptureScreen(this->alertBaseline, this->monitor, tag);
                },
            },
            [this] { resolve(std::nullopt); })
{
}

// A controller dropped mid-pass still gives the pointer and the window back.
RegionSelectController::~RegionSelectController()
{
    // True only while a pass is open, so a controller that has already resolved does not show the
    // pointer or dismiss the shared window again. The completion is not run here.
    if (guard.close()) {
        services.cursor.show();
        RegionSelectWindow::dismissShared();
    }
}

void RegionSelectController::present(Completion done)
{
    // Checked before the pointer is hidden or a window is taken, so there is nothing to undo. The
    // flag is set before the completion, which may read it.
    if (services.dialogs.systemDialogOverCaptureScreen(alertBaseline, monitor, QStringLiteral("[region] before present"))) {
        guard.yieldToAlert();
        done(std::nullopt);
        return;
    }
    completion = std::move(done);
    showOverlay();
}

void RegionSelectController::showOverlay()
{
    QElapsedTimer build;
    build.start();
    logDiagnostic(QStringLiteral("[region] present: building picker overlay (cursor hidden)"));
    services.cursor.hide();
    shownWindow = RegionSelectWindow::sharedWindow(monitor);
    // The view's callback can fire after the controller is gone; the guarded pointer then drops
    // the result.
    QPointer<RegionSelectController> self(this);
    auto *view = new RegionSelectView(frozen, monitor, [self](std::optional<QRect> rectangle) {
        if (self)
            self->resolve(rectangle);
    });
    buildMs = static_cast<double>(build.nsecsElapsed()) / 1e6;
    shownWindow->setContentView(view);
    shownWindow->orderFront();
    logDiagnostic(QStringLiteral("[region] present: picker ordered front + key, awaiting selection"));
    // Opened last, so the first deadline counts from the moment the window was ordered front. A
    // resolve before this point would be ignored.
    guard.open();
}

void RegionSelectController::rebuildOverlay()
{
    // The view is taken out before the old window is replaced, which carries a drag in progress
    // over to the new one.
    OverlayView *view = shownWindow ? shownWindow->takeContentView() : nullptr;
    shownWindow = RegionSelectWindow::rebuildStale(monitor);
    if (view)
        shownWindow->setContentView(view);
    shownWindow->orderFront();
}

void RegionSelectController::resolve(std::optional<QRect> rectangle)
{
    // The user's choice, the watchdog and the dialog watch all end here; close() lets only the
    // first through, so the completion cannot run twice.
    if (!guard.close()) {
        logDiagnostic(QStringLiteral("[region] resolve IGNORED — continuation already nil (double-resolve)"));
        return;
    }
    const QString description = rectangle ? resultDescription(*rectangle) : QStringLiteral("cancelled");
    logDiagnostic(QStringLiteral("[region] resolve: ") + description + QStringLiteral(" — unhide + dismiss + resume"));
    // Pointer and screen are given back before the completion runs, so whatever it starts does not
    // find the overlay still up.
    services.cursor.show();
    RegionSelectWindow::dismissShared();
    shownWindow.clear();
    // Held in a local because the call may destroy the controller; no member is used after it.
    Completion done = std::move(completion);
    completion = nullptr;
    if (done)
        done(rectangle);
}

bool RegionSelectController::windowOnScreen() const
{
    if (!shownWindow)
        return false;
    return services.isOnScreen ? services.isOnScreen(shownWindow) : shownWindow->isOnScreen();
}

QString RegionSelectController::visibilityDescription(const RegionSelectWindow *window)
{
    const bool visible = window && window->isOnScreen();
    return QStringLiteral("isVisible=%1 onActiveSpace=true").arg(visible ? QStringLiteral("true") : QStringLiteral("false"));
}

QString RegionSelectController::resultDescription(const QRect &rectangle)
{
    return QStringLiteral("picked %1×%2").arg(rectangle.width()).arg(rectangle.height());
}
