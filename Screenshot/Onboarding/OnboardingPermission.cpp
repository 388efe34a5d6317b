// The guide's screen permission flow: reading it, the one-second re-check while the permission step shows,
// the request, and after "Open Settings" the watch for the desktop's own prompt, which opens the settings
// itself when no prompt came up within eight checks.
#include "OnboardingModel.h"

#include "platform/ScreenPermission.h"
#include "platform/SettingsOpener.h"
#include "platform/SettingsStore.h"

#include <QPointer>

const QString OnboardingModel::promptTag = QStringLiteral("[permission] after request");

bool OnboardingModel::preflight() const
{
    return services.permission.hasAccess();
}

// Reads both the desktop's answer and the stored asked flag; waitingForGrant is left as it is.
void OnboardingModel::refreshPermission()
{
    setGranted(preflight());
    setAsked(storedFlag(askedKey));
}

// Stopping first also clears waitingForGrant, so the step starts out not waiting.
void OnboardingModel::startPermissionPoll()
{
    stopPermissionPoll();
    schedulePoll();
}

void OnboardingModel::schedulePoll()
{
    QPointer<OnboardingModel> weak(this);
    pollTimer = services.clock.singleShot(pollInterval, [weak] {
        if (!weak)
            return;
        // The next check is set before this one runs: a slot on grantedChanged may leave the step,
        // and scheduling afterwards would restart the poll it had just stopped.
        weak->schedulePoll();
        weak->permissionPollTick();
    });
}

void OnboardingModel::stopPermissionPoll()
{
    pollTimer.reset();
    setWaitingForGrant(false);
}

// Acts only on a change, in either direction: access taken away turns granted off again, but only
// a grant ends the waiting.
void OnboardingModel::permissionPollTick()
{
    const bool access = preflight();
    if (access == accessGranted)
        return;
    setGranted(access);
    if (access)
        setWaitingForGrant(false);
}

void OnboardingModel::storeAsked()
{
    services.defaults.setBoolean(QString::fromLatin1(askedKey), true);
}

// When the request answers no, waitingForGrant turns on and stays on until the poll sees access or
// the step is left.
void OnboardingModel::requestPermission()
{
    storeAsked();
    setGranted(services.permission.request());
    setAsked(true);
    setWaitingForGrant(!accessGranted);
}

void OnboardingModel::openSystemSettings()
{
    // Handed on as the known copies, so that those still on disk stay listed after the
    // unregistering.
    const QStringList shown = copies;
    if (services.unregisterOtherCopies)
        services.unregisterOtherCopies();
    if (services.otherAppCopies)
        setOtherCopies(services.otherAppCopies(shown));
    // Taken before the request, so that a prompt the request raises counts as new.
    const WindowBaseline baseline = services.onScreenWindowNumbers ? services.onScreenWindowNumbers() : WindowBaseline{};
    storeAsked();
    setGranted(services.permission.request());
    setAsked(true);
    if (!accessGranted || refusedForm)
        watchForSystemPrompt(baseline);
    // Overrides the request's answer, which may be yes: the refused form keeps showing no access.
    if (refusedForm)
        setGranted(false);
    setWaitingForGrant(!refusedForm && !accessGranted);
}

// Repeated requests may have several watches running. Each lives behind its own pointer, so its
// address holds while others come and go.
void OnboardingModel::watchForSystemPrompt(const WindowBaseline &baseline)
{
    watches.push_back(std::make_unique<PromptWatch>());
    watches.back()->baseline = baseline;
    schedulePromptCheck(watches.back().get());
}

void OnboardingModel::schedulePromptCheck(PromptWatch *watch)
{
    QPointer<OnboardingModel> weak(this);
    watch->timer = services.clock.singleShot(promptCheckInterval, [weak, watch] {
        if (weak)
            weak->promptCheck(watch);
    });
}

// Checks come every 150 ms, so with no prompt the eighth, after about 1.2 seconds, ends the watch
// and opens the settings. Without a systemPromptIsUp service no prompt is ever seen.
void OnboardingModel::promptCheck(PromptWatch *watch)
{
    ++watch->checks;
    const bool promptUp = services.systemPromptIsUp && services.systemPromptIsUp(watch->baseline, promptTag);
    if (!promptUp && watch->checks < promptChecks) {
        schedulePromptCheck(watch);
        return;
    }
    // This destroys the watch, so `watch` must not be used below; promptUp is kept in a local.
    watches.remove_if([watch](const std::unique_ptr<PromptWatch> &each) { return each.get() == watch; });
    // No prompt of the desktop's own came up to lead the user: take them to the settings.
    if (!promptUp && services.opener)
        services.opener->openScreenRecordingSettings();
}
