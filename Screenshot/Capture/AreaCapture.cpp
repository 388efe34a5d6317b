// One capture at a time: the run holds what lives from the request to the finish (trigger time, monitor,
// dialog baseline, frozen picture). A controller serves one freeze; it is deleted once control is back in the
// event loop, since it ends the pass from inside its own completion.
#include "AreaCapture.h"

#include "CaptureStatus.h"
#include "Diagnostics.h"

struct AreaCapture::Run {
    std::chrono::nanoseconds trigger{0};
    vantle::platform::Monitor monitor;
    WindowBaseline baseline;
    CapturedImage frozen;
    bool refrozen = false;
    Completion completion;
};

AreaCapture::AreaCapture(vantle::platform::Clock &clock, vantle::platform::CursorVisibility &cursor,
                         SystemDialogs &dialogs, Service service)
    : clock(clock)
    , cursor(cursor)
    , dialogs(dialogs)
    , service(std::move(service))
{
}

AreaCapture::~AreaCapture() = default;

void AreaCapture::setOverlayVisibilityProbe(std::function<bool(const RegionSelectWindow *)> probe)
{
    visibilityProbe = std::move(probe);
}

void AreaCapture::captureArea(std::optional<std::chrono::nanoseconds> triggeredAt, Completion completion)
{
    const auto trigger = triggeredAt.value_or(clock.preciseNow());
    if (service.isCapturing()) {
        completion(Outcome::busy());
        return;
    }
    service.startCapturing();
    service.setStatus(CaptureStatus::selectRegion());
    service.preflight();
    run = std::make_unique<Run>();
    run->trigger = trigger;
    run->completion = std::move(completion);
    const std::optional<vantle::platform::Monitor> monitor = service.captureMonitor();
    if (!monitor) {
        end(service.finish(CaptureStatus::noScreenAvailable(), std::nullopt, true, false));
        return;
    }
    run->monitor = *monitor;
    run->baseline = dialogs.notificationAlertBaseline();
    freezeAndSelect();
}

void AreaCapture::freezeAndSelect()
{
    const auto freezeStart = clock.preciseNow();
    Freeze freeze = service.freeze(run->monitor);
    if (!freeze.image) {
        end(service.finish(CaptureStatus::captureFailed(freeze.error), std::nullopt, true, freeze.permissionDenied));
        return;
    }
    run->frozen = std::move(*freeze.image);
    if (!run->refrozen && run->frozen.timings)
        run->frozen.timings->trigger_ms = std::chrono::duration<double, std::milli>(freezeStart - run->trigger).count();
    retireController();
    controller = std::make_unique<RegionSelectController>(RegionSelectController::Services{clock, cursor, dialogs, visibilityProbe},
                                                          run->frozen, run->monitor.frame, run->baseline);
    controller->present([this](std::optional<QRect> rectangle) { selectionEnded(rectangle); });
    // Not when the overlay never came (run gone) or gave way to a dialog at once.
    if (run && controller && !controller->yieldedToAlert() && service.prepareCrop)
        service.prepareCrop(run->frozen);
}

void AreaCapture::selectionEnded(std::optional<QRect> rectangle)
{
    if (controller->yieldedToAlert()) {
        waitOutSystemDialog(run->baseline, run->monitor, run->refrozen, [this](std::optional<Outcome> outcome) {
            if (outcome) {
                end(*outcome);
                return;
            }
            run->refrozen = true;
            freezeAndSelect();
        });
        return;
    }
    if (run->frozen.timings)
        run->frozen.timings->overlay_ms = controller->overlayMs();
    if (!rectangle) {
        end(controller->aborted()
                ? service.finish(CaptureStatus::overlayNeverAppeared(), std::nullopt, true, false)
                : service.finish(CaptureStatus::cleared(), std::nullopt, false, false));
        return;
    }
    std::optional<CapturedImage> cropped = service.crop(run->frozen, *rectangle);
    if (!cropped) {
        end(service.finish(CaptureStatus::cropFailed(), std::nullopt, true, false));
        return;
    }
    service.playShutterSound();
    const QString status = CaptureStatus::captured(cropped->width(), cropped->height());
    end(service.finish(status, std::move(cropped), false, false));
}

void AreaCapture::waitOutSystemDialog(const WindowBaseline &baseline, const vantle::platform::Monitor &monitor,
                                      bool alreadyRefrozen, WaitCompletion completion)
{
    if (alreadyRefrozen) {
        logDiagnostic(QStringLiteral("[capture] system dialog again after the re-freeze — cancelling (#422)"));
        service.finish(CaptureStatus::cleared(), std::nullopt, false, false);
        completion(Outcome::gaveUpForSystemDialog());
        return;
    }
    wait = Wait{baseline, monitor.frame, service.status(), clock.now(), std::move(completion)};
    service.setStatus(CaptureStatus::waitingForSystemDialog());
    logDiagnostic(QStringLiteral("[capture] waiting for the system dialog to close (#422)"));
    checkForDialog();
}

void AreaCapture::checkForDialog()
{
    if (dialogs.systemDialogsOverScreen(wait->baseline, wait->frame).empty()) {
        waitTimer = clock.singleShot(dialogGonePause, [this] {
            const auto waited = static_cast<double>((clock.now() - wait->startedAt).count());
            logDiagnostic(QStringLiteral("[capture] system dialog gone after %1 ms — freezing again").arg(waited, 0, 'f', 0));
            service.setStatus(wait->rememberedStatus);
            WaitCompletion done = std::move(wait->completion);
            wait.reset();
            done(std::nullopt);
        });
        return;
    }
    if (clock.now() - wait->startedAt >= dialogWaitLimit) {
        logDiagnostic(QStringLiteral("[capture] system dialog still open after 120 s — cancelling (#422)"));
        service.finish(CaptureStatus::cleared(), std::nullopt, false, false);
        WaitCompletion done = std::move(wait->completion);
        wait.reset();
        done(Outcome::gaveUpForSystemDialog());
        return;
    }
    waitTimer = clock.singleShot(dialogCheckInterval, [this] { checkForDialog(); });
}

void AreaCapture::end(Outcome outcome)
{
    Completion completion = std::move(run->completion);
    run.reset();
    retireController();
    if (completion)
        completion(std::move(outcome));
}

void AreaCapture::retireController()
{
    if (controller)
        controller.release()->deleteLater();
}
