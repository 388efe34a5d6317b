// The grab's callback reaches the action through this object, so replacing the action needs no new grab; the
// grab is released before the object goes, so the callback never outlives it.
#include "GlobalHotKey.h"

GlobalHotKey::GlobalHotKey(vantle::platform::HotKeys &hotKeys, quint32 id)
    : hotKeys(hotKeys)
    , slotId(id)
{
}

GlobalHotKey::~GlobalHotKey()
{
    unregister();
}

void GlobalHotKey::registerBinding(const HotKeyBinding &binding, std::function<void()> action)
{
    onPress = std::move(action);
    boundBinding = binding;
    // Released first: our own grab of the same keys would refuse the new one.
    hotKeyRef.reset();
    registerBound();
}

void GlobalHotKey::unregister()
{
    hotKeyRef.reset();
    onPress = nullptr;
}

void GlobalHotKey::drop()
{
    hotKeyRef.reset();
}

bool GlobalHotKey::registerBound()
{
    hotKeyRef.reset();
    if (!boundBinding)
        return false;
    hotKeyRef = hotKeys.grab(boundBinding->keyCode, boundBinding->carbonModifiers, [this] { pressed(); });
    return isLive();
}

void GlobalHotKey::pressed()
{
    // A copy: the action may rebind this very slot.
    if (const auto action = onPress)
        action();
}
