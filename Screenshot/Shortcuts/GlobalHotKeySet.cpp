// The switch is written before anything is registered, so a refusal still leaves it on; resuming applies the
// switches that changed while suspended.
#include "GlobalHotKeySet.h"

#include "platform/SettingsStore.h"

namespace {

QString switchKey(HotKeySlot slot)
{
    return HotKeySlots::storageKey(slot) + QStringLiteral(".enabled");
}

}

GlobalHotKeySet::GlobalHotKeySet(vantle::platform::HotKeys &hotKeys, vantle::platform::SettingsStore &defaults)
    : defaults(defaults)
{
    // The slot's enum value is its index in keys; hotKey() looks it up the same way.
    for (const HotKeySlot slot : HotKeySlots::all)
        keys[static_cast<size_t>(slot)] = std::make_unique<GlobalHotKey>(hotKeys, HotKeySlots::id(slot));
}

void GlobalHotKeySet::registerAll(const std::function<std::function<void()>(HotKeySlot)> &actionFor)
{
    // Switched-off slots are registered too, because that gives them their binding and action. The
    // drop() below releases the keys alone, so setShortcutEnabled() can grab them later without
    // being given either again.
    for (const HotKeySlot slot : HotKeySlots::all)
        hotKey(slot).registerBinding(HotKeySlots::storedBinding(slot, defaults), actionFor(slot));
    for (const HotKeySlot slot : HotKeySlots::all) {
        if (!HotKeyBinding::isEnabled(HotKeySlots::storageKey(slot), defaults))
            hotKey(slot).drop();
    }
}

bool GlobalHotKeySet::rebind(HotKeySlot slot, const HotKeyBinding &binding)
{
    defaults.setBoolean(switchKey(slot), true);
    GlobalHotKey &key = hotKey(slot);
    // setBound() leaves the action from registerAll() in place.
    key.setBound(binding);
    return key.registerBound();
}

bool GlobalHotKeySet::setShortcutEnabled(HotKeySlot slot, bool on)
{
    defaults.setBoolean(switchKey(slot), on);
    // The stored switch is enough here, since resumeHotKeys() reads it again; true does not mean
    // that the keys are live.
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

void GlobalHotKeySet::installSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink)
{
    sinks[slot] = {owner, std::move(sink)};
}

void GlobalHotKeySet::removeTestSink(HotKeySlot slot, QUuid owner)
{
    // An owner whose sink was replaced by a later installSink() must not remove its successor's.
    const auto found = sinks.find(slot);
    if (found != sinks.end() && found->second.first == owner)
        sinks.erase(found);
}

bool GlobalHotKeySet::consumedByTestSink(HotKeySlot slot)
{
    const auto found = sinks.find(slot);
    if (found == sinks.end() || !found->second.second)
        return false;
    // A copy: the sink may remove itself.
    const ShortcutEditor::Sink sink = found->second.second;
    return sink();
}

void GlobalHotKeySet::suspendHotKeys(QUuid owner)
{
    // Only the first owner releases the keys. Owners form a set, so one that suspends twice still
    // needs a single resume.
    const bool wasEmpty = suspenders.empty();
    suspenders.insert(owner);
    if (!wasEmpty)
        return;
    for (auto &key : keys)
        key->drop();
}

void GlobalHotKeySet::resumeHotKeys(QUuid owner)
{
    // With owners A and B, resuming A leaves B in the set and changes nothing; resuming B grabs
    // the keys. An unknown owner has no effect.
    if (suspenders.erase(owner) == 0 || !suspenders.empty())
        return;
    for (const HotKeySlot slot : HotKeySlots::all) {
        GlobalHotKey &key = hotKey(slot);
        // A slot may already be live here, because rebind() grabs keys even during a suspension.
        if (HotKeyBinding::isEnabled(HotKeySlots::storageKey(slot), defaults) && !key.isLive() && key.bound())
            key.registerBound();
    }
}
