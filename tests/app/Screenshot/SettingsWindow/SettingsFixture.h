// What the settings window tests share: the window's services over doubles (settings in memory, a login item
// in memory, a hand-driven window system and clock, the desktop's shortcuts in memory, a counting settings
// opener) and a delegate that hands the shortcut calls to the stand-in owner and counts the rest.
#pragma once

#include "AppSettings.h"
#include "SettingsServices.h"
#include "StandInShortcutOwner.h"
#include "TestApplication.h"
#include "WindowPresentation.h"

#include "platform/ManualClock.h"
#include "platform/ManualHotKeys.h"
#include "platform/ManualSettingsOpener.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"
#include "platform/MemorySystemShortcuts.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class FakeSettingsDelegate final : public SettingsDelegate {
public:
    explicit FakeSettingsDelegate(StandInShortcutOwner &owner)
        : owner(owner)
    {
    }

    bool rebind(HotKeySlot slot, const HotKeyBinding &binding) override { return owner.rebind(slot, binding); }
    bool setShortcutEnabled(HotKeySlot slot, bool on) override { return owner.setShortcutEnabled(slot, on); }
    void installSink(HotKeySlot slot, QUuid id, ShortcutEditor::Sink sink) override
    {
        owner.installSink(slot, id, std::move(sink));
    }
    void removeTestSink(HotKeySlot slot, QUuid id) override { owner.removeTestSink(slot, id); }
    void suspendHotKeys(QUuid id) override { owner.suspendHotKeys(id); }
    void resumeHotKeys(QUuid id) override { owner.resumeHotKeys(id); }
    void showOnboarding() override { ++onboardingShown; }
    RecentsStore *openRecentsStore() override { return recents; }
    RecoveryModel *recoveryOffer() override { return recovery; }
    bool isEditorWindowOpen() const override { return editorOpen; }

    StandInShortcutOwner &owner;
    int onboardingShown = 0;
    RecentsStore *recents = nullptr;
    RecoveryModel *recovery = nullptr;
    bool editorOpen = false;
};

class SettingsFixture {
public:
    SettingsFixture()
    {
        ensureApplication();
        owner.start([this](HotKeySlot slot) { captures.push_back(slot); });
    }

    SettingsServices services(bool withDelegate = true)
    {
        SettingsDelegateLookup lookup;
        if (withDelegate)
            lookup = [this]() -> SettingsDelegate * { return &delegate; };
        return {settings, presentation, windowSystem, clock, desktop, opener, lookup};
    }

    vantle::platform::MemorySettingsStore store;
    vantle::platform::MemoryLoginItem loginItem;
    vantle::platform::ManualWindowSystem windowSystem;
    vantle::platform::ManualClock clock;
    vantle::platform::ManualHotKeys hotKeys;
    vantle::platform::MemorySystemShortcuts desktop;
    vantle::platform::ManualSettingsOpener opener;
    AppSettings settings{store, loginItem};
    WindowPresentation presentation{windowSystem, clock};
    StandInShortcutOwner owner{hotKeys, store};
    FakeSettingsDelegate delegate{owner};
    std::vector<HotKeySlot> captures;
};

// Finds the one button of the widget whose text is given.
template <typename Button>
Button *buttonTitled(QWidget &widget, const QString &text)
{
    for (Button *button : widget.findChildren<Button *>())
        if (button->text() == text)
            return button;
    return nullptr;
}
