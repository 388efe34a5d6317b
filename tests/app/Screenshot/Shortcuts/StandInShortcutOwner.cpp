// Presses go to the slot's test sink first and reach the capture action only when the sink leaves them.
#include "StandInShortcutOwner.h"

void StandInShortcutOwner::start(std::function<void(HotKeySlot)> action)
{
    capture = std::move(action);
    registerAll([this](HotKeySlot slot) { return [this, slot] { pressed(slot); }; });
}

void StandInShortcutOwner::pressed(HotKeySlot slot)
{
    if (consumedByTestSink(slot))
        return;
    if (capture)
        capture(slot);
}

ShortcutEditor::Hooks StandInShortcutOwner::hooks()
{
    return ShortcutHooks::editorHooks([this]() -> ShortcutHooks * { return this; });
}
