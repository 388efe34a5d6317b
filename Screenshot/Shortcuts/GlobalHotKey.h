// One global shortcut slot as the application owns it: the binding last given, its action, and while the keys
// are live the grab that holds them. The delegate switches a slot off or suspends it with drop() and brings it
// back (or rebinds it) with registerBound().
#pragma once

#include "HotKeyBinding.h"

#include "platform/HotKeys.h"

#include <functional>
#include <memory>
#include <optional>

class GlobalHotKey {
public:
    GlobalHotKey(vantle::platform::HotKeys &hotKeys, quint32 id);
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey &) = delete;
    GlobalHotKey &operator=(const GlobalHotKey &) = delete;

    // Takes the binding and the action, releases the old grab and grabs the new keys. A refusal leaves the slot
    // without live keys; isLive() tells.
    void registerBinding(const HotKeyBinding &binding, std::function<void()> onPress);
    // Releases the keys and forgets the action; the binding stays for a later registration.
    void unregister();
    // Releases the keys only; the action and the binding stay.
    void drop();
    // Grabs the binding again (after drop(), or after setBound() to rebind); true when the keys are live.
    bool registerBound();
    void setBound(const HotKeyBinding &binding) { boundBinding = binding; }

    quint32 id() const { return slotId; }
    bool isLive() const { return hotKeyRef != nullptr; }
    std::optional<HotKeyBinding> bound() const { return boundBinding; }
    bool hasAction() const { return static_cast<bool>(onPress); }

private:
    void pressed();

    vantle::platform::HotKeys &hotKeys;
    quint32 slotId;
    std::unique_ptr<vantle::platform::HotKeys::Grab> hotKeyRef;
    std::function<void()> onPress;
    std::optional<HotKeyBinding> boundBinding;
};
