// The three global shortcut slots as one owner keeps them: each slot's grab, its stored switch, one test sink
// per slot that may take a press before the slot's action, and the owners that hold every shortcut suspended.
#pragma once

#include "GlobalHotKey.h"
#include "HotKeySlot.h"
#include "ShortcutHooks.h"

#include <QUuid>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace vantle::platform {
class HotKeys;
class SettingsStore;
}

class GlobalHotKeySet : public ShortcutHooks {
public:
    GlobalHotKeySet(vantle::platform::HotKeys &hotKeys, vantle::platform::SettingsStore &defaults);

    GlobalHotKey &hotKey(HotKeySlot slot) { return *keys[static_cast<size_t>(slot)]; }

    // Registers every slot with its stored binding and the action given for it; the switched-off ones are
    // dropped again at once.
    void registerAll(const std::function<std::function<void()>(HotKeySlot)> &actionFor);

    // Registered even while suspended; the caller stores the binding itself.
    bool rebind(HotKeySlot slot, const HotKeyBinding &binding) override;
    bool setShortcutEnabled(HotKeySlot slot, bool on) override;
    void installSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink) override;
    void removeTestSink(HotKeySlot slot, QUuid owner) override;
    bool hasTestSink(HotKeySlot slot) const { return sinks.count(slot) != 0; }
    // Offers a press of the slot to its test sink; true when the sink took it.
    bool consumedByTestSink(HotKeySlot slot);
    void suspendHotKeys(QUuid owner) override;
    void resumeHotKeys(QUuid owner) override;
    bool isSuspended() const { return !suspenders.empty(); }

private:
    vantle::platform::SettingsStore &defaults;
    std::array<std::unique_ptr<GlobalHotKey>, 3> keys;
    std::map<HotKeySlot, std::pair<QUuid, ShortcutEditor::Sink>> sinks;
    std::set<QUuid> suspenders;
};
