// The global shortcut slots as a test or the end-to-end driver owns them without the application delegate:
// every slot registered at start, each press offered to the slot's test sink before the capture action.
#pragma once

#include "GlobalHotKeySet.h"
#include "ShortcutEditor.h"

#include <functional>

class StandInShortcutOwner : public GlobalHotKeySet {
public:
    using GlobalHotKeySet::GlobalHotKeySet;

    // Registers every slot with its stored binding; the switched-off ones are dropped again at once.
    void start(std::function<void(HotKeySlot)> capture);

    ShortcutEditor::Hooks hooks();

private:
    void pressed(HotKeySlot slot);

    std::function<void(HotKeySlot)> capture;
};
