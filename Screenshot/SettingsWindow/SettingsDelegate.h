// The application's side of the settings window: the shortcut owner, the welcome guide, and the recent-captures
// store with its crash-recovery offer. The window looks it up each time it needs it, so it works without one.
#pragma once

#include "ShortcutHooks.h"

#include <functional>

class RecentsStore;
class RecoveryModel;

class SettingsDelegate : public ShortcutHooks {
public:
    // Brings the first-run guide forward, or opens it again from its first step.
    virtual void showOnboarding() = 0;
    // The opened store of recent captures; none when it could not be opened.
    virtual RecentsStore *openRecentsStore() = 0;
    virtual RecoveryModel *recoveryOffer() = 0;
    // Whether the editor window is open, so the record it shows must survive a clear.
    virtual bool isEditorWindowOpen() const = 0;
};

// Returns the delegate while there is one, nothing otherwise.
using SettingsDelegateLookup = std::function<SettingsDelegate *()>;
