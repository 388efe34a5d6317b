// Capture requests from the shortcuts, the menu, the guide and opened files: test sinks first, then the gate,
// then the capture service; the outcome decides about focus, the failure alert and the permission flow.
#include "AppDelegate.h"

#include "AppSettings.h"
#include "CaptureTimer.h"
#include "Diagnostics.h"
#include "OnboardingController.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"
#include "WindowPresentation.h"

#include "platform/TaskDispatcher.h"

#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <utility>

// A press goes to a test sink first, then to a guide waiting at its first-capture step, and only
// then to a real capture. On the first two paths done runs at once, before this method returns;
// otherwise it travels with the capture and runs after the outcome.
void AppDelegate::handleAreaHotKey(Trigger triggeredAt, bool takeSnapshot, std::function<void()> done)
{
    if (shortcutSlots.consumedByTestSink(HotKeySlot::Area)) {
        if (done)
            done();
        return;
    }
    // The local copy shares ownership, so the controller outlives finish() even if the guide
    // member is reset during that call.
    if (const auto live = guide; live && hasAccess() && live->model().step() == OnboardingStep::FirstCapture
        && !live->model().isFinished()) {
        // The guide closes and comes back through captureNowFromGuide.
        live->model().finish(true);
        if (done)
            done();
        return;
    }
    // Without a snapshot the capture carries no focus, so a cancelled one hands nothing back.
    const auto focus = takeSnapshot ? hooks.takeSnapshot() : std::nullopt;
    captureArea(triggeredAt, focus, std::move(done));
}

void AppDelegate::handleWindowHotKey(Trigger triggeredAt, std::function<void()> done)
{
    if (shortcutSlots.consumedByTestSink(HotKeySlot::Window)) {
        if (done)
            done();
        return;
    }
    captureWindow(triggeredAt, hooks.takeSnapshot(), std::move(done));
}

// The running countdown is checked before the guide and captureDisabled(), so a second press can
// stop it even while either would refuse a new one.
void AppDelegate::handleTimedHotKey()
{
    if (shortcutSlots.consumedByTestSink(HotKeySlot::Timed))
        return;
    // A second press cancels the countdown.
    if (countdown->remaining()) {
        countdown->cancel();
        return;
    }
    if (const auto live = guide) {
        live->bringToFront();
        return;
    }
    if (captureDisabled())
        return;
    startTimedCountdown();
}

void AppDelegate::startTimedCapture(std::optional<Snapshot> focus)
{
    if (captureDisabled())
        return;
    // The previous application stays in front during the countdown.
    if (focus)
        hooks.handBack(*focus);
    startTimedCountdown();
}

void AppDelegate::startTimedCountdown()
{
    // Access is noted now and compared when the countdown ends. Had access and lost it: the
    // capture is dropped silently. Never had it: captureArea() still runs, and its gate opens the
    // permission flow.
    const bool hadAccess = hasAccess();
    QPointer<AppDelegate> weak(this);
    countdown->start(static_cast<int>(preferences->captureDelay()), [weak, hadAccess] {
        if (weak)
            weak->timedCaptureFired(hadAccess);
    });
}

void AppDelegate::timedCaptureFired(bool hadAccess)
{
    // A countdown started with access does not capture once access is gone.
    if (captureDisabled() || (hadAccess && !hasAccess()))
        return;
    // The snapshot is taken here rather than at the start, because the user may have changed
    // applications during the countdown.
    captureArea(std::nullopt, hooks.takeSnapshot());
}

void AppDelegate::captureArea(Trigger triggeredAt, std::optional<Snapshot> focus, std::function<void()> done)
{
    startCapture(hooks.captureArea, triggeredAt, std::move(focus), std::move(done));
}

void AppDelegate::captureWindow(Trigger triggeredAt, std::optional<Snapshot> focus, std::function<void()> done)
{
    startCapture(hooks.captureWindow, triggeredAt, std::move(focus), std::move(done));
}

// Shared path of area and window captures. done runs exactly once per callback, or immediately
// when the gate refuses, and it runs even if the delegate is gone by then, so callers can rely on
// it for their own tidying.
void AppDelegate::startCapture(const ShellHooks::Capture &capture, Trigger triggeredAt,
                               std::optional<Snapshot> focus, std::function<void()> done)
{
    if (!captureGate()) {
        if (done)
            done();
        return;
    }
    recoveryModel->clearPendingRecord();
    // The number is drawn only after the gate passes, so a refused request leaves the order of
    // pictures untouched. Example: a file asked for as 1 and a capture started as 2; once the
    // capture publishes, newestShown is 2 and the file is dropped. With the capture as 1 and the
    // file as 2, the file waits and then replaces the captured picture.
    const quint64 request = ++pictureRequests;
    QPointer<AppDelegate> weak(this);
    capture(triggeredAt, [weak, focus, done, request](const Outcome &outcome) {
        if (weak) {
            weak->handleCaptureOutcome(outcome, focus);
            weak->captureEnded(outcome, request);
        }
        if (done)
            done();
    });
}

void AppDelegate::captureEnded(const Outcome &outcome, quint64 request)
{
    // A capture that published its picture supersedes the files asked for before it started; one that made none
    // (cancelled, failed, busy) supersedes nothing.
    if (outcome.kind == Outcome::Kind::Captured)
        newestShown = std::max(newestShown, request);
    // An outcome can arrive while another capture is still running, hence the isCapturing() test.
    // The slot is emptied before fileRead() runs, which repeats its checks and may drop the file
    // or store it again.
    if (fileAfterCapture && !captureService->isCapturing())
        fileRead(*std::exchange(fileAfterCapture, std::nullopt));
}

// True means the capture may start. On false the user has already been shown the reason: the
// guide, the Wayland alert or the permission flow, tested in that order.
bool AppDelegate::captureGate()
{
    // Any capture request drops a running countdown.
    countdown->cancel();
    if (const auto live = guide) {
        live->bringToFront();
        return false;
    }
    if (wayland) {
        showWaylandAlert();
        return false;
    }
    if (hasAccess())
        return true;
    openPermissionFlow(false);
    return false;
}

void AppDelegate::handleCaptureOutcome(const Outcome &outcome, std::optional<Snapshot> focus)
{
    // Only a cancelled capture gives the focus back; the other outcomes leave it where it is.
    if (outcome.kind == Outcome::Kind::Cancelled && focus)
        hooks.handBack(*focus);
    const bool access = hasAccess();
    const bool editorOpen = editorWindowVisible();
    switch (outcome.kind) {
    case Outcome::Kind::Failed:
        if (!access) {
            openPermissionFlow(hasAccess());
            return;
        }
        if (editorOpen)
            return;
        logDiagnostic(QStringLiteral("[capture] failed with no editor open: ") + outcome.message);
        if (captureFailedAlertShowing)
            return;
        // Set before the asynchronous steps below, so that a second failure arriving before the
        // alert appears does not queue another. The alert's own callback clears it.
        captureFailedAlertShowing = true;
        services.presentation.bringToFront([weak = QPointer<AppDelegate>(this)] {
            if (!weak)
                return;
            weak->hooks.showCaptureFailedAlert([weak] {
                if (weak)
                    weak->captureFailedAlertShowing = false;
            });
        });
        return;
    case Outcome::Kind::PermissionDenied:
        openPermissionFlow(hasAccess());
        return;
    case Outcome::Kind::Captured:
    case Outcome::Kind::Cancelled:
    case Outcome::Kind::Busy:
    case Outcome::Kind::GaveUpForSystemDialog:
        return;
    }
}

void AppDelegate::loadSampleCapture()
{
    const auto image = hooks.makeSampleImage(1180, 640);
    if (!image)
        return;
    recoveryModel->clearPendingRecord();
    // The sample is numbered and shown in one step, so a file still being read has a lower number
    // and will not replace it.
    newestShown = ++pictureRequests;
    captureService->setCaptured(*image);
    captureService->setStatus(QStringLiteral("sample image \u2014 nothing was captured"));
}

void AppDelegate::captureNowFromGuide()
{
    QPointer<AppDelegate> weak(this);
    WindowPresentation &presentation = services.presentation;
    services.dispatcher.postToMain([weak, &presentation] {
        // Returns to the menu bar when no picture is held afterwards. It uses the presentation
        // directly, so this also happens when the delegate is gone.
        const auto afterwards = [weak, &presentation] {
            if (!weak || !weak->captureService->captured())
                presentation.returnToMenuBarOnly();
        };
        if (!weak) {
            afterwards();
            return;
        }
        weak->handleAreaHotKey(std::nullopt, false, afterwards);
    });
}

void AppDelegate::openImage(const QString &path)
{
    if (terminated)
        return;
    if (guideActive) {
        hooks.beep();
        return;
    }
    // Drawn after the refusals above, so an open refused during the guide does not displace an
    // earlier file still being read.
    const quint64 request = ++pictureRequests;
    newestOpen = request;
    QPointer<AppDelegate> weak(this);
    hooks.loadImage(path, [weak, request, path](std::optional<CapturedImage> image) {
        if (weak)
            weak->fileRead({request, path, std::move(image)});
    });
}

void AppDelegate::fileRead(ReadFile file)
{
    if (terminated)
        return;
    const QString name = QFileInfo(file.path).fileName();
    // The user asked for another file, or was shown another picture, after this one: that one stands.
    if (file.request != newestOpen || file.request < newestShown) {
        logDiagnostic(QStringLiteral("[open] ") + name + QStringLiteral(" is not shown: a later request came first"));
        return;
    }
    // The capture keeps the screen; the file is shown, or its failure said, once the capture is over.
    if (captureService->isCapturing()) {
        // A newer file simply replaces one already waiting.
        fileAfterCapture = std::move(file);
        return;
    }
    if (!file.image) {
        captureService->setStatus(QStringLiteral("couldn't read ") + name);
        return;
    }
    // The guide that began while the file was read keeps the screen.
    if (guideActive) {
        hooks.beep();
        return;
    }
    recoveryModel->clearPendingRecord();
    captureService->setStatus(QString());
    captureService->setCaptured(*file.image);
}

void AppDelegate::showRestoredCapture(const CapturedImage &image)
{
    newestShown = ++pictureRequests;
    captureService->setCaptured(image);
}

void AppDelegate::openURLs(const QStringList &paths)
{
    // Before launch only the path is kept, and a further call replaces it.
    if (paths.isEmpty())
        return;
    // Only the first file is opened.
    if (launched)
        openImage(paths.first());
    else
        openAtLaunch = paths.first();
}

QObject *AppDelegate::activeEditorObject() const
{
    // Casts across from the editor's interface to QObject; the result is null without an editor or
    // when it is no QObject.
    return dynamic_cast<QObject *>(recentsStore->activeEditor());
}

bool AppDelegate::editorWindowVisible() const
{
    // qobject_cast accepts null, so no editor, or one that is not a widget, counts as not visible.
    // Qt counts a minimised window as visible.
    const auto *view = qobject_cast<const QWidget *>(activeEditorObject());
    return view != nullptr && view->window() != nullptr && view->window()->isVisible();
}
