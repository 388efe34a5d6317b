// The shortcut editors' hooks over whichever owner is there when a hook runs.
#include "ShortcutHooks.h"

// Wraps a lookup for an owner that may come and go into the callbacks an editor holds. Each lambda
// keeps its own copy of the lookup and calls it once per use, so no owner pointer is kept between
// calls.
ShortcutEditor::Hooks ShortcutHooks::editorHooks(std::function<ShortcutHooks *()> owner)
{
    ShortcutEditor::Hooks hooks;
    hooks.rebind = [owner](HotKeySlot slot, HotKeyBinding binding) {
        ShortcutHooks *live = owner();
        return live && live->rebind(slot, binding);
    };
    hooks.setEnabled = [owner](HotKeySlot slot, bool on) {
        ShortcutHooks *live = owner();
        // With no owner this yields true, the opposite of rebind, so a missing owner does not read
        // as a failed switch.
        return !live || live->setShortcutEnabled(slot, on);
    };
    hooks.installSink = [owner](HotKeySlot slot, QUuid id, ShortcutEditor::Sink sink) {
        if (ShortcutHooks *live = owner())
            live->installSink(slot, id, std::move(sink));
    };
    hooks.removeSink = [owner](HotKeySlot slot, QUuid id) {
        if (ShortcutHooks *live = owner())
            live->removeTestSink(slot, id);
    };
    hooks.suspendHotKeys = [owner](QUuid id) {
        if (ShortcutHooks *live = owner())
            live->suspendHotKeys(id);
    };
    hooks.resumeHotKeys = [owner](QUuid id) {
        if (ShortcutHooks *live = owner())
            live->resumeHotKeys(id);
    };
    return hooks;
}
