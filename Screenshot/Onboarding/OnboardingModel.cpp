// The guide's step machine, its stored keys, the shortcut choice and test; the permission flow is in
// OnboardingPermission.cpp.
#include "OnboardingModel.h"

#include "HotKeySlot.h"
#include "Relaunch.h"

#include "platform/FileReveal.h"
#include "platform/SettingsOpener.h"
#include "platform/SettingsStore.h"

#include <QPointer>
#include <algorithm>

using vantle::platform::SettingsStore;

namespace {

// True when the member took a new value: the caller publishes only a real change.
template <typename T>
bool changeTo(T &member, const T &value)
{
    // Callers emit after this returns, so a slot that reads the property back already sees the new
    // value.
    if (member == value)
        return false;
    member = value;
    return true;
}

// Guarantees at least one step, which the constructor's stepList.front() depends on.
std::vector<OnboardingStep> nonEmpty(std::vector<OnboardingStep> steps)
{
    if (steps.empty())
        return {OnboardingStep::Permission};
    return steps;
}

}

HotKeyBinding OnboardingModel::defaultBinding()
{
    return HotKeySlots::defaultBinding(HotKeySlot::Area);
}

// `current` is initialised from stepList.front(), so stepList has to stay declared before
// `current` in the class. Nothing is registered or written here; the constructor only reads the
// store and the services.
OnboardingModel::OnboardingModel(const OnboardingServices &platform, std::vector<OnboardingStep> steps,
                                 std::optional<OnboardingStep> step, bool isReturningUser, bool accessLost,
                                 bool refused, QObject *parent)
    : QObject(parent)
    , services(platform)
    , stepList(nonEmpty(std::move(steps)))
    , returningUser(isReturningUser)
    , lost(accessLost)
    , refusedForm(refused)
    , current(stepList.front())
{
    if (step && std::find(stepList.begin(), stepList.end(), *step) != stepList.end())
        current = *step;
    accessGranted = preflight();
    // No copies are known yet, so the search starts from an empty list; openSystemSettings() later
    // passes the ones shown.
    if (services.otherAppCopies)
        copies = services.otherAppCopies({});
    askedFlag = storedFlag(askedKey);
    // Keeps the answer as it was when the guide opened: askedFlag turns true with a request, this
    // one does not.
    askedAtOpen = askedFlag;
    const auto stored = HotKeyBinding::load(QString::fromLatin1(areaKey), services.defaults);
    chosen = stored.value_or(defaultBinding());
    // The stored or default combination is taken to be the one in force, without a registration to
    // prove it. apply() falls back to it when a new combination is refused.
    registeredBinding = chosen;
    // A stored combination equal to the default counts as AppDefault; only a differing one opens
    // the step on Custom.
    shortcutChoice = stored && *stored != defaultBinding() ? ShortcutChoice::Custom : ShortcutChoice::AppDefault;
}

OnboardingModel::~OnboardingModel() = default;

bool OnboardingModel::storedFlag(const char *key) const
{
    // A value of another type reads as absent.
    return services.defaults.value(QString::fromLatin1(key)).toBool(false);
}

// The constructor and go() set `current` only to listed steps, so the fallback to 0 is a guard
// rather than a normal result.
int OnboardingModel::stepIndex() const
{
    const auto found = std::find(stepList.begin(), stepList.end(), current);
    return found == stepList.end() ? 0 : int(found - stepList.begin());
}

// Skipping needs no test. Otherwise only a passed test makes the step ready, and choose() or
// apply() takes that pass away again.
bool OnboardingModel::shortcutReady() const
{
    return testState.kind == ShortcutTestState::Kind::Passed || shortcutChoice == ShortcutChoice::Skip;
}

// A test needs a shortcut that can fire: switched on, not skipped, not refused at registration,
// and no recorder holding the hot keys suspended.
bool OnboardingModel::canTest() const
{
    return switchedOn && shortcutChoice != ShortcutChoice::Skip && !armed && !failed;
}

// Leaves the old step, publishes the new one, then runs its entry work. stepChanged is emitted
// before enter(), so the view has already built the new card and learns of the entry work's
// results through the other signals.
void OnboardingModel::go(OnboardingStep target)
{
    const auto targetAt = std::find(stepList.begin(), stepList.end(), target);
    if (targetAt == stepList.end() || target == current)
        return;
    // Has to be worked out before setStep(), because stepIndex() reads `current`.
    const bool forward = stepIndex() < int(targetAt - stepList.begin());
    leave(current, forward);
    setStep(target);
    // A returning user's position is not stored; for others the stored name is what lets a later
    // guide resume here.
    if (!returningUser)
        services.defaults.setString(QString::fromLatin1(stepKey), OnboardingSteps::rawName(target));
    enter(target);
}

void OnboardingModel::next()
{
    // Past the last step the guide finishes without a capture: with three steps, index 2 gives 3,
    // which is no longer below the size.
    const size_t following = size_t(stepIndex()) + 1;
    if (following >= stepList.size()) {
        finish(false);
        return;
    }
    go(stepList[following]);
}

void OnboardingModel::back()
{
    const int index = stepIndex();
    if (index >= 1)
        go(stepList[size_t(index) - 1]);
}

void OnboardingModel::markCompleted()
{
    services.defaults.setBoolean(QString::fromLatin1(completedKey), true);
    services.defaults.remove(QString::fromLatin1(stepKey));
}

// Leaving counts as forward here, so a launch-at-login answer given on the last step is still
// applied. The access-lost guide stores no completion and leaves the stored step alone.
void OnboardingModel::finish(bool capture)
{
    finished = true;
    leave(current, true);
    if (!lost)
        markCompleted();
    // Set before onFinish runs, so that code handling the close can already ask captureFollows().
    thenCapture = capture;
    // Closing the window may release this model: only copies are used after it.
    const auto captureNow = closures.captureNow;
    // The window is closed first and the capture starts afterwards.
    const auto onFinish = closures.onFinish;
    if (onFinish)
        onFinish();
    if (capture && captureNow)
        captureNow();
}

void OnboardingModel::readShortcutSwitch()
{
    setShortcutEnabled(HotKeyBinding::isEnabled(QString::fromLatin1(areaKey), services.defaults));
}

// Entry work of a step. go() calls it for each change of step; whoever shows the guide must call
// it for the first one.
void OnboardingModel::enter(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::Permission:
        // The refused form stays at "not granted" whatever the desktop answers, and it starts no
        // poll that could change that.
        if (refusedForm) {
            setGranted(false);
            return;
        }
        // Read at once, since the poll's first tick comes only after a full pollInterval.
        refreshPermission();
        startPermissionPoll();
        return;
    case OnboardingStep::Shortcut:
        readShortcutSwitch();
        // A pass kept from an earlier visit stands only while the shortcut is still switched on.
        if (!shortcutEnabled() && test().kind == ShortcutTestState::Kind::Passed)
            setTest(ShortcutTestState::idle());
        if (closures.setTestSink) {
            // The sink may be called after the model is gone; it then answers false and the press
            // is not taken for a test.
            QPointer<OnboardingModel> weak(this);
            closures.setTestSink([weak] { return weak && weak->consumeTestPress(); });
        }
        return;
    case OnboardingStep::FirstCapture:
        refreshPermission();
        readShortcutSwitch();
        return;
    case OnboardingStep::Welcome:
    case OnboardingStep::LaunchAtLogin:
        return;
    }
}

// Undoes what enter() and the card set going. Each case can run when nothing is active, because
// the cancelling calls and setters do nothing on an unchanged state.
void OnboardingModel::leave(OnboardingStep step, bool forward)
{
    switch (step) {
    case OnboardingStep::Permission:
        stopPermissionPoll();
        return;
    case OnboardingStep::Shortcut:
        cancelListenTimeout();
        if (closures.setTestSink)
            closures.setTestSink({});
        // A test that passed stays passed: coming back to the step, the user need not prove the shortcut again.
        if (test().kind != ShortcutTestState::Kind::Passed)
            setTest(ShortcutTestState::idle());
        // Also resumes the hot keys if the recorder was still holding them suspended.
        setRecorderArmed(false);
        return;
    case OnboardingStep::LaunchAtLogin:
        // Going back stores and applies nothing. The answer stays in launchAnswer and takes effect
        // when the step is next left forward.
        if (forward && launchAnswer) {
            services.defaults.setBoolean(QString::fromLatin1(launchAtLoginChosenKey), true);
            if (closures.applyLaunchAtLogin)
                closures.applyLaunchAtLogin(*launchAnswer);
        }
        return;
    case OnboardingStep::Welcome:
    case OnboardingStep::FirstCapture:
        return;
    }
}

// Each choice drops the earlier test result, even a passed one. AppDefault registers at once,
// Custom only arms the recorder and waits for apply(), and Skip shows the registered combination
// again without touching its registration.
void OnboardingModel::choose(ShortcutChoice choice)
{
    setChoice(choice);
    cancelListenTimeout();
    setTest(ShortcutTestState::idle());
    switch (choice) {
    case ShortcutChoice::AppDefault:
        // Disarming comes before apply(), so the hot keys are resumed before the default is
        // registered.
        setRecorderArmed(false);
        apply(defaultBinding());
        return;
    case ShortcutChoice::Custom:
        setRecorderArmed(true);
        return;
    case ShortcutChoice::Skip:
        setRecorderArmed(false);
        setBinding(registeredBinding);
        setRegisterFailed(false);
        setTaken(std::nullopt);
        return;
    }
}

// Tries to put a combination in force. `chosen` takes it at once, while registeredBinding and the
// store change only after acceptance. After a refusal the two differ: the card can show the
// refused combination beside the one registered before.
void OnboardingModel::apply(const HotKeyBinding &binding)
{
    setBinding(binding);
    setTest(ShortcutTestState::idle());
    setTaken(std::nullopt);
    // Another shortcut's combination: registering it would make one key run two captures, or read as a
    // refusal by the desktop. Nothing is registered or stored.
    if (const auto taken = HotKeySlots::takenText(HotKeySlot::Area, binding, services.defaults)) {
        setTaken(taken);
        setRegisterFailed(true);
        return;
    }
    // With no closure installed the combination counts as accepted.
    const bool accepted = closures.rebindArea ? closures.rebindArea(binding) : true;
    setRegisterFailed(!accepted);
    if (!accepted) {
        // Whether the previous combination came back decides what the strip may claim.
        setRegisteredLive(closures.rebindArea && closures.rebindArea(registeredBinding));
        return;
    }
    setRegisteredLive(true);
    setRegistered(binding);
    binding.save(QString::fromLatin1(areaKey), services.defaults);
    // Only the model's own flag changes here; the setShortcutEnabled closure is not called.
    setShortcutEnabled(true);
}

// isListening() reads this pointer, so it answers false from here on.
void OnboardingModel::cancelListenTimeout()
{
    listenTimeout.reset();
}

// Waits listenTime, 12 seconds, for a press. Starting again drops the running wait and gives the
// full time anew.
void OnboardingModel::startTest()
{
    setTest(ShortcutTestState::listening());
    cancelListenTimeout();
    QPointer<OnboardingModel> weak(this);
    listenTimeout = services.clock.singleShot(listenTime, [weak] {
        // A press or a new choice may have ended the test already; only a test still listening may
        // fail by time-out.
        if (weak && weak->testState.kind == ShortcutTestState::Kind::Listening)
            weak->failTest();
    });
}

void OnboardingModel::failTest()
{
    // The time-out's timer may be running this: it is let go only after the explanation has been read.
    const auto explanation = services.explain ? services.explain(chosen) : HotKeyConflict::Explanation{};
    cancelListenTimeout();
    setTest(ShortcutTestState::failed(explanation));
}

void OnboardingModel::openKeyboardSettings()
{
    if (services.opener)
        services.opener->openKeyboardSettings();
}

// The sink's answer to a press: true means the test took it. Idle counts as well, so a press
// before startTest() also passes. After a pass or a failure the answer is false until the test is
// reset or started again.
bool OnboardingModel::consumeTestPress()
{
    if (testState.kind != ShortcutTestState::Kind::Listening && testState.kind != ShortcutTestState::Kind::Idle)
        return false;
    cancelListenTimeout();
    setTest(ShortcutTestState::passed());
    return true;
}

void OnboardingModel::setRecorderArmed(bool on)
{
    // Keeps suspending and resuming paired: arming twice suspends once, and disarming an unarmed
    // recorder resumes nothing.
    if (on == armed)
        return;
    armed = on;
    emit recorderArmedChanged();
    if (on && closures.suspendHotKeys)
        closures.suspendHotKeys();
    if (!on && closures.resumeHotKeys)
        closures.resumeHotKeys();
}

// Only remembers the answer, with no value meaning unanswered; leave() stores and applies it.
void OnboardingModel::setLaunchAtLogin(std::optional<bool> answer)
{
    if (answer == launchAnswer)
        return;
    launchAnswer = answer;
    emit launchAtLoginChanged();
}

void OnboardingModel::turnShortcutOn()
{
    if (closures.setShortcutEnabled)
        closures.setShortcutEnabled(true);
    // The closure's answer is not used: the stored switch is read again, so the flag shows what
    // was really saved.
    readShortcutSwitch();
}

void OnboardingModel::quitAndReopen()
{
    Relaunch::quitAndReopen(closures.requestQuit);
}

void OnboardingModel::startDemo()
{
    if (closures.startDemo)
        closures.startDemo();
}

void OnboardingModel::revealOtherCopies()
{
    if (services.fileReveal && !copies.isEmpty())
        services.fileReveal->reveal(copies);
}

void OnboardingModel::setStep(OnboardingStep value)
{
    if (changeTo(current, value))
        emit stepChanged();
}

void OnboardingModel::setGranted(bool value)
{
    if (changeTo(accessGranted, value))
        emit grantedChanged();
}

void OnboardingModel::setWaitingForGrant(bool value)
{
    if (changeTo(waiting, value))
        emit waitingForGrantChanged();
}

void OnboardingModel::setOtherCopies(const QStringList &value)
{
    if (changeTo(copies, value))
        emit otherCopiesChanged();
}

void OnboardingModel::setAsked(bool value)
{
    if (changeTo(askedFlag, value))
        emit askedChanged();
}

void OnboardingModel::setBinding(const HotKeyBinding &value)
{
    if (changeTo(chosen, value))
        emit bindingChanged();
}

// The combination in force, as opposed to setBinding()'s chosen one, which may have been refused.
void OnboardingModel::setRegistered(const HotKeyBinding &value)
{
    if (changeTo(registeredBinding, value))
        emit registeredChanged();
}

void OnboardingModel::setChoice(ShortcutChoice value)
{
    if (changeTo(shortcutChoice, value))
        emit choiceChanged();
}

void OnboardingModel::setRegisterFailed(bool value)
{
    if (changeTo(failed, value))
        emit registerFailedChanged();
}

void OnboardingModel::setRegisteredLive(bool value)
{
    if (changeTo(live, value))
        emit registeredLiveChanged();
}

// Clearing an already empty text compares equal and emits nothing.
void OnboardingModel::setTaken(const std::optional<QString> &value)
{
    if (changeTo(takenText, value))
        emit takenChanged();
}

void OnboardingModel::setTest(const ShortcutTestState &value)
{
    if (changeTo(testState, value))
        emit testChanged();
}

// Publishes the switch as known to the model; it writes nothing to the store.
void OnboardingModel::setShortcutEnabled(bool value)
{
    if (changeTo(switchedOn, value))
        emit shortcutEnabledChanged();
}
