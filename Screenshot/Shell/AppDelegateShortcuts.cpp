// The hooks through which the shortcut settings and the guide rebind, switch, test and suspend the global
// shortcuts, and the guide's showing, permission flow and closing.
#include "AppDelegate.h"

#include "AppSettings.h"
#include "CaptureTimer.h"
#include "AppCopies.h"
#include "HotKeyConflict.h"
#include "OnboardingController.h"
#include "Relaunch.h"

#include "platform/ApplicationRegistry.h"
#include "platform/FileReveal.h"
#include "platform/LoginItem.h"
#include "platform/SettingsStore.h"

#include <vector>

// No label comes back while the area shortcut is switched off, even if a binding is still stored,
// so a caller has to handle the missing value.
std::optional<QString> AppDelegate::areaShortcutLabel() const
{
    if (!HotKeyBinding::isEnabled(HotKeySlots::storageKey(HotKeySlot::Area), services.defaults))
        return std::nullopt;
    // Key names joined with "+", as the desktop writes shortcuts in text.
    return HotKeySlots::storedBinding(HotKeySlot::Area, services.defaults).text();
}

ShortcutEditor::Hooks AppDelegate::shortcutHooks()
{
    // Held weakly and looked up again on each use, so hooks that outlive the delegate get null
    // instead of a dangling pointer.
    QPointer<AppDelegate> weak(this);
    return ShortcutHooks::editorHooks([weak]() -> ShortcutHooks * { return weak.data(); });
}

// Picks the first page by precedence. A step asked for wins, a guide already completed starts over
// at Welcome, and otherwise the saved step decides, held back at Permission while access is
// missing.
OnboardingStep AppDelegate::onboardingStartStep(std::optional<OnboardingStep> asked) const
{
    if (asked)
        return *asked;
    if (defaultsFlag(onboardingCompletedKey))
        return OnboardingStep::Welcome;
    const auto saved = OnboardingSteps::fromRawName(services.defaults.string(QString::fromLatin1(onboardingStepKey)));
    // Nothing usable is saved: someone who has already been asked for the permission resumes
    // there, anyone else begins at Welcome.
    if (!saved)
        return defaultsFlag(CaptureService::permissionAskedKey) ? OnboardingStep::Permission : OnboardingStep::Welcome;
    // Relies on the order of the enumerators: a step that compares greater than Permission is not
    // resumed without access, so a saved later step falls back to Permission if access has gone
    // since. Steps up to Permission are kept as saved.
    if (*saved > OnboardingStep::Permission && !hasAccess())
        return OnboardingStep::Permission;
    return *saved;
}

// At most one guide is live. A live one is reused, moved to the asked step if there is one, and is
// replaced only when it is the access-lost kind and no step was asked for. Otherwise a new guide
// with all the steps is built.
void AppDelegate::showOnboarding(std::optional<OnboardingStep> step)
{
    // A local reference: closing runs onboardingClosed, which lets go of the delegate's.
    if (const auto live = guide) {
        OnboardingModel &model = live->model();
        if (!step && !model.isAccessLost()) {
            live->bringToFront();
            return;
        }
        if (step) {
            // Asking for Permission when it is already granted leaves the guide on its current
            // page and just raises it.
            if (*step != OnboardingStep::Permission || !model.granted())
                model.go(*step);
            live->bringToFront();
            return;
        }
        // An access-lost guide gives way to an ordinary one.
        live->close();
    }
    // Read once and handed to the model as its returning-user flag; the last two arguments mark
    // this guide as neither access-lost nor refused.
    const bool completed = defaultsFlag(onboardingCompletedKey);
    presentOnboarding(makeGuide(std::vector<OnboardingStep>(OnboardingSteps::all.begin(), OnboardingSteps::all.end()),
                                onboardingStartStep(step), completed, false, false));
}

// A live guide of either kind is only raised, and `refused` is then ignored. With set-up
// unfinished and nothing refused, the full guide opens at Permission; in the other cases a guide
// of that single step opens in its access-lost form.
void AppDelegate::openPermissionFlow(bool refused)
{
    if (const auto live = guide) {
        live->bringToFront();
        return;
    }
    if (!defaultsFlag(onboardingCompletedKey) && !refused) {
        showOnboarding(OnboardingStep::Permission);
        return;
    }
    presentOnboarding(makeGuide({OnboardingStep::Permission}, std::nullopt, true, true, refused));
}

// Gathers what the guide's model needs. Services that are optional in the delegate, such as the
// dialogs and the desktop shortcuts, leave their closures unset when absent, so users of those
// closures must test them first.
OnboardingServices AppDelegate::onboardingServices()
{
    OnboardingServices guideServices{services.defaults, services.clock, services.capture.permission};
    guideServices.opener = services.settingsOpener;
    if (SystemDialogs *dialogs = services.dialogs) {
        guideServices.onScreenWindowNumbers = [dialogs] { return dialogs->onScreenWindowNumbers(); };
        guideServices.systemPromptIsUp = [dialogs](const WindowBaseline &baseline, const QString &tag) {
            return dialogs->systemPromptIsUp(baseline, tag);
        };
    }
    // Static, so the fallback registry still exists when the closures made below run after this
    // call has returned.
    static const vantle::platform::XdgApplicationRegistry xdgEntries;
    const vantle::platform::ApplicationRegistry &registry = services.applications
        ? static_cast<const vantle::platform::ApplicationRegistry &>(*services.applications)
        : xdgEntries;
    const AppCopies copies(registry);
    guideServices.otherAppCopies = [copies](const QStringList &known) { return copies.otherAppCopies(known); };
    guideServices.unregisterOtherCopies = [copies] { copies.unregisterOtherCopies(); };
    // The guide services keep just its address, so it has to outlive this call too.
    static vantle::platform::DesktopFileReveal fileManager;
    guideServices.fileReveal = &fileManager;
    if (vantle::platform::SystemShortcuts *desktop = services.desktopShortcuts)
        guideServices.explain = [desktop](const HotKeyBinding &binding) {
            return HotKeyConflict(*desktop).explain(binding);
        };
    return guideServices;
}

// Ownership runs one way: the controller takes over the model, and the caller holds the controller
// by shared pointer.
std::shared_ptr<OnboardingController> AppDelegate::makeGuide(std::vector<OnboardingStep> steps,
                                                             std::optional<OnboardingStep> step,
                                                             bool isReturningUser, bool accessLost, bool refused)
{
    auto model = std::make_unique<OnboardingModel>(onboardingServices(), std::move(steps), step, isReturningUser,
                                                   accessLost, refused);
    return std::make_shared<OnboardingController>(std::move(model), services.presentation, services.windowSystem);
}

// Wires the model to the delegate, then shows the guide. The closures hold the delegate weakly, so
// they do nothing, or return false, once it is gone. The fresh token names this showing as the
// owner of its shortcut suspension and test sink, and closing hands back the same token.
void AppDelegate::presentOnboarding(std::shared_ptr<OnboardingController> controller)
{
    const QUuid token = QUuid::createUuid();
    QPointer<AppDelegate> weak(this);
    OnboardingModel &model = controller->model();
    OnboardingModel::Closures &closures = model.closures;
    closures.rebindArea = [weak](const HotKeyBinding &binding) {
        return weak && weak->rebind(HotKeySlot::Area, binding);
    };
    closures.suspendHotKeys = [weak, token] {
        if (weak)
            weak->suspendHotKeys(token);
    };
    closures.resumeHotKeys = [weak, token] {
        if (weak)
            weak->resumeHotKeys(token);
    };
    closures.setTestSink = [weak, token](std::function<bool()> sink) {
        if (!weak)
            return;
        // An empty function is the request to remove the sink.
        if (sink)
            weak->installTestSink(HotKeySlot::Area, token, std::move(sink));
        else
            weak->removeTestSink(HotKeySlot::Area, token);
    };
    closures.setShortcutEnabled = [weak](bool on) { return weak && weak->setShortcutEnabled(HotKeySlot::Area, on); };
    closures.applyLaunchAtLogin = [weak](bool wish) {
        // Preferences are touched only when the wish differs from the current registration, so
        // confirming the present state writes nothing.
        if (weak && wish != weak->services.loginItem.isRegistered())
            weak->preferences->setLaunchAtLogin(wish);
    };
    closures.startDemo = [weak] {
        if (weak)
            weak->loadSampleCapture();
    };
    closures.captureNow = [weak] {
        if (weak)
            weak->captureNowFromGuide();
    };
    closures.requestQuit = [weak] {
        if (weak)
            weak->requestQuit();
    };
    // Without a recorded choice the model gets no value, which keeps "not chosen yet" apart from
    // "chosen off".
    model.setLaunchAtLogin(defaultsFlag(launchAtLoginChosenKey) ? std::optional(services.loginItem.isRegistered())
                                                                : std::nullopt);
    countdown->cancel();
    // Stored before show(), because the closing callback clears it; stored afterwards, a close
    // during show() would leave a finished guide behind as the live one.
    guide = controller;
    // An access-lost guide does not count as active onboarding.
    setOnboardingActive(!model.isAccessLost());
    controller->show([weak, token] {
        if (weak)
            weak->onboardingClosed(token);
    });
}

// Undoes what presentOnboarding set up, using the token of that showing, so that a guide closed
// while shortcuts were suspended or under test does not leave them so.
void AppDelegate::onboardingClosed(QUuid owner)
{
    resumeHotKeys(owner);
    removeTestSink(HotKeySlot::Area, owner);
    guide.reset();
    setOnboardingActive(false);
    // The grabber is warmed up once the guide is gone, and only off Wayland with access already
    // granted.
    if (!wayland && hasAccess())
        hooks.warmUpGrabber();
}
