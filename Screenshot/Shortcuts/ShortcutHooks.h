// What the owner of the global shortcuts offers the views that edit them: rebinding and switching a slot,
// the test sinks, and suspending every shortcut while a recorder listens.
#pragma once

#include "HotKeyBinding.h"
#include "HotKeySlot.h"
#include "ShortcutEditor.h"

#include <QUuid>
#include <functional>

class ShortcutHooks {
public:
    virtual ~ShortcutHooks() = default;
    virtual bool rebind(HotKeySlot slot, const HotKeyBinding &binding) = 0;
    virtual bool setShortcutEnabled(HotKeySlot slot, bool on) = 0;
    // Replaces whatever sink the slot had, another owner's included.
    virtual void installSink(HotKeySlot slot, QUuid owner, ShortcutEditor::Sink sink) = 0;
    // Removes the slot's sink only when it belongs to the owner.
    virtual void removeTestSink(HotKeySlot slot, QUuid owner) = 0;
    virtual void suspendHotKeys(QUuid owner) = 0;
    virtual void resumeHotKeys(QUuid owner) = 0;

    // Hooks for a shortcut editor that look the owner up on each call; without one the answers are "not live"
    // and "switched".
    static ShortcutEditor::Hooks editorHooks(std::function<ShortcutHooks *()> owner);
};
