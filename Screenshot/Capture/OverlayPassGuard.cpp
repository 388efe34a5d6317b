// The watchdog polls every 0.1 s until its deadline; a window seen on screen once ends it for the pass. The
// dialog watch checks first 0.25 s after the order-front and then every 0.25 s until the pass ends.
#include "OverlayPassGuard.h"

#include "Diagnostics.h"

OverlayPassGuard::OverlayPassGuard(vantle::platform::Clock &clock, QString tag, Overlay overlay,
                                   std::function<void()> endWithNothing)
    : clock(clock)
    , tag(std::move(tag))
    , overlay(std::move(overlay))
    , endWithNothing(std::move(endWithNothing))
{
}

void OverlayPassGuard::open()
{
    // Set before the watches start, because their ticks do nothing while the pass is closed.
    opened = true;
    openedAt = clock.now();
    startWatchdog(true);
    scheduleDialogCheck();
}

bool OverlayPassGuard::close()
{
    if (!opened)
        return false;
    // A tick that still arrives after this sees the flag and returns.
    opened = false;
    watchdogTimer.reset();
    dialogTimer.reset();
    return true;
}

void OverlayPassGuard::startWatchdog(bool firstAttempt)
{
    // Fixed once per attempt and handed from tick to tick. Opened at 5000 ms, the first attempt
    // ends at 6000; a rebuild at that moment gets until 14000.
    const auto deadline = clock.now() + (firstAttempt ? firstDeadline : rebuiltDeadline);
    watchdogTimer = clock.singleShot(visibilityPoll, [this, firstAttempt, deadline] { watchdogTick(firstAttempt, deadline); });
}

void OverlayPassGuard::watchdogTick(bool firstAttempt, std::chrono::milliseconds deadline)
{
    // Returning without a new timer is what ends the watchdog.
    if (!opened || overlay.isVisible())
        return;
    if (clock.now() < deadline) {
        watchdogTimer = clock.singleShot(visibilityPoll, [this, firstAttempt, deadline] { watchdogTick(firstAttempt, deadline); });
        return;
    }
    const QString state = overlay.visibilityDescription();
    if (firstAttempt) {
        logDiagnostic(tag + QStringLiteral(" overlay not on screen after 1.0 seconds (") + state
                      + QStringLiteral(") — rebuilding warm window + retrying (#181 deferral / Space pinning)"));
        overlay.rebuild();
        startWatchdog(false);
        return;
    }
    logDiagnostic(tag + QStringLiteral(" overlay still not on screen after rebuild (") + state
                  + QStringLiteral(") — aborting so the capture can't wedge"));
    // Set before the call, because the owner's completion may read aborted() or destroy this
    // guard; nothing may touch the members afterwards.
    gaveUp = true;
    endWithNothing();
}

void OverlayPassGuard::scheduleDialogCheck()
{
    dialogTimer = clock.singleShot(dialogPoll, [this] { dialogTick(); });
}

void OverlayPassGuard::dialogTick()
{
    if (!opened)
        return;
    const auto elapsed = (clock.now() - openedAt).count();
    const QString checkTag = tag + QStringLiteral(" in-overlay, ") + QString::number(elapsed)
        + QStringLiteral(" ms after order-front");
    if (overlay.dialogOverScreen(checkTag)) {
        // The flag comes first here too, so the completion can tell a dialog from a cancel.
        yielded = true;
        endWithNothing();
        return;
    }
    // The check may itself have led to close(); a new timer would then outlast the pass.
    if (opened)
        scheduleDialogCheck();
}
