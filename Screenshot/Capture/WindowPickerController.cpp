// The watchdog and the dialog watch come from OverlayPassGuard under the "[wpick]" tag; this file adds the
// picker's view, moving the same view (with its hover and page) into a rebuilt window.
#include "WindowPickerController.h"

#include "Diagnostics.h"
#include "RegionSelectController.h"
#include "WindowPickerView.h"

#include <QElapsedTimer>

WindowPickerController::WindowPickerController(Services services, Request request)
    : services(std::move(services))
    , request(std::move(request))
    , guard(this->services.clock, QStringLiteral("[wpick]"),
            OverlayPassGuard::Overlay{
                .isVisible = [this] { return windowOnScreen(); },
                .visibilityDescription = [this] {
                    return shownWindow ? RegionSelectController::visibilityDescription(shownWindow)
                                       : QStringLiteral("window gone");
                },
                .rebuild = [this] { rebuildOverlay(); },
                .dialogOverScreen = [this](const QString &tag) {
                    return this->services.dialogs.systemDialogOverCaptureScreen(this->request.alertBaseline,
                                                                                 this->request.monitor.frame, tag);
                },
            },
            [this] { resolve(std::nullopt); })
{
}

// A controller dropped mid-pass still gives the window back.
WindowPickerController::~WindowPickerController()
{
    if (guard.close())
        RegionSelectWindow::dismissShared();
}

void WindowPickerController::present(Completion done)
{
    if (services.dialogs.systemDialogOverCaptureScreen(request.alertBaseline, request.monitor.frame,
                                                       QStringLiteral("[wpick] before present"))) {
        guard.yieldToAlert();
        done(result(std::nullopt));
        return;
    }
    if (!WindowPickerView::canShow(request.backdrop)) {
        // Nothing to show the windows over: the capture reports a failure rather than hang.
        unshowable = true;
        done(result(std::nullopt));
        return;
    }
    completion = std::move(done);
    showOverlay();
}

void WindowPickerController::showOverlay()
{
    QElapsedTimer build;
    build.start();
    shownWindow = RegionSelectWindow::sharedWindow(request.monitor.frame);
    QPointer<WindowPickerController> self(this);
    auto *view = new WindowPickerView(request.backdrop, request.monitor.frame, request.groups, request.selected,
                                      [self](std::optional<PickableWindow> window) {
                                          if (self)
                                              self->resolve(std::move(window));
                                      });
    buildMs = static_cast<double>(build.nsecsElapsed()) / 1e6;
    shownWindow->setContentView(view);
    shownWindow->orderFront();
    guard.open();
}

void WindowPickerController::rebuildOverlay()
{
    OverlayView *view = shownWindow ? shownWindow->takeContentView() : nullptr;
    shownWindow = RegionSelectWindow::rebuildStale(request.monitor.frame);
    if (view)
        shownWindow->setContentView(view);
    shownWindow->orderFront();
}

void WindowPickerController::resolve(std::optional<PickableWindow> window)
{
    if (!guard.close())
        return;
    RegionSelectWindow::dismissShared();
    shownWindow.clear();
    Completion done = std::move(completion);
    completion = nullptr;
    if (done)
        done(result(std::move(window)));
}

WindowPickerController::Result WindowPickerController::result(std::optional<PickableWindow> window) const
{
    return Result{std::move(window), aborted(), yieldedToAlert()};
}

bool WindowPickerController::windowOnScreen() const
{
    if (!shownWindow)
        return false;
    return services.isOnScreen ? services.isOnScreen(shownWindow) : shownWindow->isOnScreen();
}

CaptureService::WindowPicker WindowPickerController::picker(vantle::platform::Clock &clock, SystemDialogs &dialogs,
                                                            std::function<bool(const RegionSelectWindow *)> isOnScreen)
{
    return [&clock, &dialogs, isOnScreen](Request request, std::function<void(Result)> done) {
        auto *controller = new WindowPickerController(Services{clock, dialogs, isOnScreen}, std::move(request));
        controller->present([controller, done = std::move(done)](Result result) {
            // Deleted once control is back in the event loop: the view may still be in its own event handler.
            controller->deleteLater();
            done(std::move(result));
        });
    };
}
