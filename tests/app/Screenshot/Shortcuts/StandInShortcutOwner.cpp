// The switch is written before anything is registered, so a refusal still leaves it on, as the row expects.
#include "StandInShortcutOwner.h"

#include "platform/SettingsStore.h"

using namespace vantle::platform;

StandInShortcutOwner::StandInShortcutOwner(HotKeys &hotKeys, SettingsStore &defaults)
    : defaults(defaults)
{
    for (const HotKeySlot slot : HotKeySlots::all)
        keys[static_cast<size_t>(slot)] = std::make_unique<GlobalHotKey>(hotKeys, HotKeySlots::id(slot));
}

void StandInShortcutOwner::start(std::function<void(HotKeySlot)> action)
{
    capture = std::move(action);
    for (const HotKeySlot slot : HotKeySlots::all) {
        hotKey(slot).registerBinding(HotKeySlots::storedBinding(slot, defaults), [this, slot] { pressed(slot); });
        if (!HotKeyBinding::isEnabled(HotKeySlots::storageKey(slot), defaults))
            hotKey(slot).drop();
    }
}

void StandInShortcutOwner::pressed(HotKeySlot slot)
{
    const auto sink = sinks.find(slot);
    // A copy: the sink may remove itself.
    if (sink != sinks.end() && sink->second.second) {
        const auto consume = sink->second.second;
        if (consume())
            return;
    }
    if (capture)
        capture(slot);
}

bool StandInShortcutOwner::rebind(HotKeySlot slot, const HotKeyBinding &binding)
{
    defaults.setBoolean(HotKeySlots::storageKey(slot) + ".enabled", true);
    hotKey(slot).setBound(binding);
    return hotKey(slot).registerBound();
}

bool StandInShortcutOwner::setShortcutEnabled(HotKeySlot slot, bool on)
{
    defaults.setBoolean(HotKeySlots::storageKey(slot) + ".enabled", on);
    if (isSuspended())
        return true;
    GlobalHotKey &key = hotKey(slot);
    if (!on) {
        key.drop();
        return true;
    }
    if (key.isLive())
        return true;
    return key.registerBound();
}

void StandInShortcutOwner::installSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink)
{
    sinks[slot] = {owner, std::move(sink)};
}

void StandInShortcutOwner::removeTestSink(HotKeySlot slot, QUuid owner)
{
    const auto found = sinks.find(slot);
    if (found != sinks.end() && found->second.first == owner)
        sinks.erase(found);
}

void StandInShortcutOwner::suspendHotKeys(QUuid owner)
{
    const bool wasEmpty = suspenders.empty();
    suspenders.insert(owner);
    if (!wasEmpty)
        return;
    for (auto &key : keys)
        key->drop();
}

void StandInShortcutOwner::resumeHotKeys(QUuid owner)
{
    if (!suspenders.erase(owner) || !suspenders.empty())
        return;
    for (const HotKeySlot slot : HotKeySlots::all) {
        GlobalHotKey &key = hotKey(slot);
        if (HotKeyBinding::isEnabled(HotKeySlots::storageKey(slot), defaults) && !key.isLive() && key.bound())
            key.registerBound();
    }
}

ShortcutEditor::Hooks StandInShortcutOwner::hooks()
{
    ShortcutEditor::Hooks hooks;
    hooks.rebind = [this](HotKeySlot slot, HotKeyBinding binding) { return rebind(slot, binding); };
    hooks.setEnabled = [this](HotKeySlot slot, bool on) { return setShortcutEnabled(slot, on); };
    hooks.installSink = [this](HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink) {
        installSink(slot, owner, std::move(sink));
    };
    hooks.removeSink = [this](HotKeySlot slot, QUuid owner) { removeTestSink(slot, owner); };
    hooks.suspendHotKeys = [this](QUuid owner) { suspendHotKeys(owner); };
    hooks.resumeHotKeys = [this](QUuid owner) { resumeHotKeys(owner); };
    return hooks;
}
