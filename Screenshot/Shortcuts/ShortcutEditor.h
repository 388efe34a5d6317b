// The model behind one shortcut row: mirrors the slot's stored binding and switch, applies a newly recorded
// combination (refusing one another slot uses), resets to the default, switches the slot, suspends every global
// shortcut while its recorder is armed, and runs the 12-second shortcut test. It reaches the owner of the
// global shortcuts only through the hooks installed on it, so it works without one.
#pragma once

#include "HotKeyBinding.h"
#include "HotKeySlot.h"
#include "ShortcutTestState.h"

#include "platform/Clock.h"

#include <QObject>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantle::platform {
class SettingsStore;
class SystemShortcuts;
}

class ShortcutEditor : public QObject {
    Q_OBJECT

public:
    // A test sink: asked when the slot's shortcut is pressed; true means the press was consumed.
    using Sink = std::function<bool()>;

    struct Hooks {
        // Registers the combination for the slot (also while suspended) and switches it on; true when live.
        std::function<bool(HotKeySlot, HotKeyBinding)> rebind;
        // Stores the switch; true while suspended, else whether the (un)registration succeeded.
        std::function<bool(HotKeySlot, bool)> setEnabled;
        std::function<void(HotKeySlot, QUuid, Sink)> installSink;
        std::function<void(HotKeySlot, QUuid)> removeSink;
        std::function<void(QUuid)> suspendHotKeys;
        std::function<void(QUuid)> resumeHotKeys;
    };

    static constexpr std::chrono::seconds listenTime{12};

    ShortcutEditor(HotKeySlot slot, vantle::platform::SettingsStore &defaults, vantle::platform::Clock &clock,
                   vantle::platform::SystemShortcuts &desktop, QObject *parent = nullptr);
    ~ShortcutEditor() override;

    void setHooks(Hooks hooks) { this->hooks = std::move(hooks); }

    HotKeySlot slot() const { return hotKeySlot; }
    QUuid owner() const { return ownerToken; }
    // The combination being edited: the recorder's value, the one a refusal names.
    HotKeyBinding binding() const { return editedBinding; }
    // The combination registered and stored for the slot, as far as the editor knows.
    HotKeyBinding registered() const { return registeredBinding; }
    // The desktop refused the last combination applied or the last switch-on.
    bool registerFailed() const { return failed; }
    // Whether the slot's keys are live, as the hooks last answered.
    bool registeredLive() const { return live; }
    ShortcutTestState test() const { return testState; }
    std::optional<QString> taken() const { return takenText; }
    std::optional<QString> rejection() const { return rejectionText; }
    bool enabled() const { return switchedOn; }
    bool recording() const { return armed; }
    bool frontmost() const { return isFrontmost; }

    bool isDefault() const;
    bool canTest() const;
    // The refusal for the row while registerFailed: names the shortcut still in force, or says none is.
    QString refusalText() const;
    // The refusal of a combination, naming the one kept when it is still live and differs, else saying none is.
    static QString refusalText(const HotKeyBinding &refused, const HotKeyBinding &kept, bool keptLive);

    void setEnabled(bool on);
    void setRecording(bool on);
    void setRejection(const std::optional<QString> &text);
    void setFrontmost(bool front) { isFrontmost = front; }
    // The owner tells the editor whether the slot's keys are live when it knows better (at start-up).
    void setRegisteredLive(bool isLive) { live = isLive; }

    void refresh();
    void apply(const HotKeyBinding &newBinding);
    void resetToDefault();
    void startTest();
    void failTest();
    bool consumeTestPress();
    // The sink to install for this editor; it holds the editor weakly and answers false once it is gone.
    Sink testSink();
    void stop();

signals:
    void bindingChanged();
    void registeredChanged();
    void registerFailedChanged();
    void testChanged();
    void takenChanged();
    void rejectionChanged();
    void enabledChanged();
    void recordingChanged();

private:
    void enabledDidChange(bool old);
    void recordingDidChange(bool old);
    void setBinding(const HotKeyBinding &value);
    void setRegistered(const HotKeyBinding &value);
    void setRegisterFailed(bool value);
    void setTest(const ShortcutTestState &value);
    void setTaken(const std::optional<QString> &value);
    void cancelTimeout();
    HotKeyConflict::Explanation explanation() const;

    HotKeySlot hotKeySlot;
    vantle::platform::SettingsStore &defaults;
    vantle::platform::Clock &clock;
    vantle::platform::SystemShortcuts &desktop;
    Hooks hooks;
    HotKeyBinding editedBinding;
    HotKeyBinding registeredBinding;
    bool failed = false;
    bool live = false;
    ShortcutTestState testState;
    std::optional<QString> takenText;
    std::optional<QString> rejectionText;
    bool switchedOn = true;
    bool armed = false;
    bool isFrontmost = false;
    QUuid ownerToken;
    std::unique_ptr<vantle::platform::Clock::Timer> listenTimeout;
};
