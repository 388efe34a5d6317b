// What the application delegate will do with the three global shortcuts, for the tests and the end-to-end
// driver until the delegate exists: register each slot at start, rebind, switch, suspend per owner, and offer
// each press to a test sink before the capture action.
#pragma once

#include "GlobalHotKey.h"
#include "HotKeySlot.h"
#include "ShortcutEditor.h"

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

class StandInShortcutOwner {
public:
    StandInShortcutOwner(vantle::platform::HotKeys &hotKeys, vantle::platform::SettingsStore &defaults);

    // Registers every slot with its stored binding; the switched-off ones are dropped again at once.
    void start(std::function<void(HotKeySlot)> capture);

    bool rebind(HotKeySlot slot, const HotKeyBinding &binding);
    bool setShortcutEnabled(HotKeySlot slot, bool on);
    void installSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink);
    void removeTestSink(HotKeySlot slot, QUuid owner);
    void suspendHotKeys(QUuid owner);
    void resumeHotKeys(QUuid owner);

    ShortcutEditor::Hooks hooks();
    GlobalHotKey &hotKey(HotKeySlot slot) { return *keys[static_cast<size_t>(slot)]; }
    bool isSuspended() const { return !suspenders.empty(); }

private:
    void pressed(HotKeySlot slot);

    vantle::platform::SettingsStore &defaults;
    std::array<std::unique_ptr<GlobalHotKey>, 3> keys;
    std::map<HotKeySlot, std::pair<QUuid, ShortcutEditor::Sink>> sinks;
    std::set<QUuid> suspenders;
    std::function<void(HotKeySlot)> capture;
};
