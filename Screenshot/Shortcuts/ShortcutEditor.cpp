// Every published value announces only real changes. The switch is written by the hook even when the desktop
// refuses the keys, so the row shows both: the switch on and the refusal.
#include "ShortcutEditor.h"

#include "platform/SettingsStore.h"

#include <QPointer>

// Holds the state behind one shortcut's settings row: the binding on show, the one last
// registered, the switch, the recording and the test. It registers nothing itself but asks the
// owner through hooks, whose answers decide what the row reports. A new combination goes through
// apply, which checks the other slots, asks for the registration and saves after it is accepted.
// The small setters emit their signal when a value really changes, and those for the switch and
// the recording then run a follow-up step.
ShortcutEditor::ShortcutEditor(HotKeySlot slot, vantle::platform::SettingsStore &defaults,
                               vantle::platform::Clock &clock, vantle::platform::SystemShortcuts &desktop,
                               QObject *parent)
    : QObject(parent)
    , hotKeySlot(slot)
    , defaults(defaults)
    , clock(clock)
    , desktop(desktop)
    , ownerToken(QUuid::createUuid())
{
    editedBinding = registeredBinding = HotKeySlots::storedBinding(slot, defaults);
    switchedOn = HotKeyBinding::isEnabled(HotKeySlots::storageKey(slot), defaults);
    // The owner registers every switched-on slot at start-up; it corrects this when it knows otherwise.
    live = switchedOn;
}

ShortcutEditor::~ShortcutEditor() = default;

bool ShortcutEditor::isDefault() const
{
    // Judged by the registered keys, so a refused combination still on show does not count.
    return registeredBinding == HotKeySlots::defaultBinding(hotKeySlot);
}

bool ShortcutEditor::canTest() const
{
    // After a refusal the keys on show are not registered, so a test of them could not succeed.
    return switchedOn && !armed && !failed;
}

QString ShortcutEditor::refusalText() const
{
    if (!failed)
        return {};
    return refusalText(editedBinding, registeredBinding, live);
}

QString ShortcutEditor::refusalText(const HotKeyBinding &refused, const HotKeyBinding &kept, bool keptLive)
{
    const QString text = QStringLiteral("Your desktop refused ") + refused.text();
    // Both conditions are needed: when switching on fails, refused and kept are the same keys, and
    // the text must not claim that they still work.
    if (keptLive && refused != kept)
        return text + QStringLiteral(", so ") + kept.text() + QStringLiteral(" is still your shortcut. Pick another.");
    return text + QStringLiteral(", so this shortcut does nothing now. Pick another.");
}

void ShortcutEditor::setEnabled(bool on)
{
    if (on == switchedOn)
        return;
    const bool old = switchedOn;
    switchedOn = on;
    // Listeners hear of the switch before the hook is asked, so live and the refusal may still
    // change after this signal.
    emit enabledChanged();
    enabledDidChange(old);
}

void ShortcutEditor::setRecording(bool on)
{
    if (on == armed)
        return;
    const bool old = armed;
    armed = on;
    emit recordingChanged();
    recordingDidChange(old);
}

void ShortcutEditor::setRejection(const std::optional<QString> &text)
{
    if (text == rejectionText)
        return;
    rejectionText = text;
    emit rejectionChanged();
}

void ShortcutEditor::enabledDidChange(bool old)
{
    if (old == switchedOn)
        return;
    if (!switchedOn) {
        setRejection(std::nullopt);
        // Ends a recording before the setEnabled hook runs, so the shortcuts are resumed first and
        // this one is switched off afterwards.
        setRecording(false);
        setTest(ShortcutTestState::idle());
        setRegisterFailed(false);
    }
    // Without a hook the change counts as accepted.
    const bool answer = hooks.setEnabled ? hooks.setEnabled(hotKeySlot, switchedOn) : true;
    live = switchedOn && answer;
    // Switching off cannot count as refused, whatever the hook answers.
    setRegisterFailed(switchedOn && hooks.setEnabled && !answer);
}

void ShortcutEditor::recordingDidChange(bool old)
{
    if (old == armed)
        return;
    // Runs at the start and at the end of a recording, since an earlier test result or clash text
    // says nothing about the keys to come.
    setTest(ShortcutTestState::idle());
    setTaken(std::nullopt);
    // The same token goes to both hooks, so the owner can match a resume to the suspend of this
    // editor.
    const auto &hook = armed ? hooks.suspendHotKeys : hooks.resumeHotKeys;
    if (hook)
        hook(ownerToken);
}

void ShortcutEditor::apply(const HotKeyBinding &newBinding)
{
    // The new keys go on show first; if the desktop refuses them they stay there, and refusalText
    // names them beside the registered ones.
    setBinding(newBinding);
    setTest(ShortcutTestState::idle());
    setTaken(std::nullopt);
    if (const auto taken = HotKeySlots::takenText(hotKeySlot, newBinding, defaults)) {
        setTaken(taken);
        // A clash puts the registered keys back on show, and neither the rebind hook nor the
        // settings are touched.
        setBinding(registeredBinding);
        return;
    }
    const bool accepted = hooks.rebind ? hooks.rebind(hotKeySlot, newBinding) : true;
    setRegisterFailed(!accepted);
    // A refusal can come from the hook alone, so the hook is known to be set inside this branch.
    if (!accepted) {
        // The previous keys are registered again; whether that worked decides what the row may claim.
        live = hooks.rebind(hotKeySlot, registeredBinding);
        return;
    }
    live = true;
    setRegistered(newBinding);
    // Saved after acceptance, so refused keys do not come back at the next start.
    newBinding.save(HotKeySlots::storageKey(hotKeySlot), defaults);
}

void ShortcutEditor::resetToDefault()
{
    setRecording(false);
    apply(HotKeySlots::defaultBinding(hotKeySlot));
    // apply has just saved the default as an ordinary binding. Removing it leaves the slot without
    // a stored value, so it follows the default; after a refusal or a clash the stored value
    // stays.
    if (!failed && !takenText)
        defaults.remove(HotKeySlots::storageKey(hotKeySlot));
}

void ShortcutEditor::refresh()
{
    // A change in the settings must not disturb a recording or a running test, so it is left for a
    // later call.
    if (armed || testState.kind == ShortcutTestState::Kind::Listening)
        return;
    setEnabled(HotKeyBinding::isEnabled(HotKeySlots::storageKey(hotKeySlot), defaults));
    const HotKeyBinding stored = HotKeySlots::storedBinding(hotKeySlot, defaults);
    if (stored == registeredBinding)
        return;
    // The stored keys are taken over as the registered ones without calling the rebind hook.
    setBinding(stored);
    setRegistered(stored);
    setRegisterFailed(false);
    setTaken(std::nullopt);
}

void ShortcutEditor::startTest()
{
    setTest(ShortcutTestState::listening());
    // Starting again while listening drops the earlier timer, which would otherwise end the new
    // test too soon.
    cancelTimeout();
    listenTimeout = clock.singleShot(listenTime, [this] {
        // The time limit applies to a test that is still listening; a result reached before stays
        // as it is.
        if (testState.kind != ShortcutTestState::Kind::Listening)
            return;
        listenTimeout.reset();
        setTest(ShortcutTestState::failed(explanation()));
    });
}

void ShortcutEditor::failTest()
{
    cancelTimeout();
    setTest(ShortcutTestState::failed(explanation()));
}

bool ShortcutEditor::consumeTestPress()
{
    // While isFrontmost is set, a press is consumed and shown as passed even when no test is
    // running. Otherwise false leaves the press to the caller.
    if (!isFrontmost && testState.kind != ShortcutTestState::Kind::Listening)
        return false;
    cancelTimeout();
    setTest(ShortcutTestState::passed());
    return true;
}

ShortcutEditor::Sink ShortcutEditor::testSink()
{
    // The sink may outlive the editor; the QPointer is then null and the press is reported as not
    // consumed.
    return [editor = QPointer<ShortcutEditor>(this)] { return editor && editor->consumeTestPress(); };
}

void ShortcutEditor::stop()
{
    cancelTimeout();
    if (hooks.removeSink)
        hooks.removeSink(hotKeySlot, ownerToken);
    // A finished result is not cleared here, just a test still waiting.
    if (testState.kind == ShortcutTestState::Kind::Listening)
        setTest(ShortcutTestState::idle());
    setRecording(false);
    setRejection(std::nullopt);
}

void ShortcutEditor::cancelTimeout()
{
    // Does nothing when no timer is pending, so callers need not check.
    if (listenTimeout)
        listenTimeout->cancel();
    listenTimeout.reset();
}

HotKeyConflict::Explanation ShortcutEditor::explanation() const
{
    // Asks about the keys on show and reads the desktop anew for this explanation.
    return HotKeyConflict(desktop).explain(editedBinding);
}

// Changes what the row shows and nothing else; registering and saving are left to apply.
void ShortcutEditor::setBinding(const HotKeyBinding &value)
{
    if (value == editedBinding)
        return;
    editedBinding = value;
    emit bindingChanged();
}

void ShortcutEditor::setRegistered(const HotKeyBinding &value)
{
    if (value == registeredBinding)
        return;
    registeredBinding = value;
    emit registeredChanged();
}

void ShortcutEditor::setRegisterFailed(bool value)
{
    if (value == failed)
        return;
    failed = value;
    emit registerFailedChanged();
}

void ShortcutEditor::setTest(const ShortcutTestState &value)
{
    // Starting a test that is already listening therefore emits no signal, though startTest still
    // renews its timer.
    if (value == testState)
        return;
    testState = value;
    emit testChanged();
}

void ShortcutEditor::setTaken(const std::optional<QString> &value)
{
    if (value == takenText)
        return;
    takenText = value;
    emit takenChanged();
}
