// What a guide model is made with: the defaults, the clock, the screen permission, the desktop's settings, the
// window list for the desktop's own prompt, the other installed copies and the shortcut clash explanation.
// Tests hand doubles; an empty function skips what it stands for.
#pragma once

#include "HotKeyConflict.h"
#include "SystemDialogs.h"

#include <QStringList>
#include <functional>

namespace vantle::platform {
class Clock;
class FileReveal;
class ScreenPermission;
class SettingsOpener;
class SettingsStore;
}

struct OnboardingServices {
    vantle::platform::SettingsStore &defaults;
    vantle::platform::Clock &clock;
    vantle::platform::ScreenPermission &permission;
    vantle::platform::SettingsOpener *opener = nullptr;
    // Every window up now, and whether a prompt of another program came up since (logged under the tag).
    std::function<WindowBaseline()> onScreenWindowNumbers = {};
    std::function<bool(const WindowBaseline &baseline, const QString &tag)> systemPromptIsUp = {};
    // The other installed copies, keeping the known ones still on disk; and the (logging) unregistering.
    std::function<QStringList(const QStringList &known)> otherAppCopies = {};
    std::function<void()> unregisterOtherCopies = {};
    // Shows the other copies in the file manager.
    vantle::platform::FileReveal *fileReveal = nullptr;
    // Why a shortcut test saw no press.
    std::function<HotKeyConflict::Explanation(const HotKeyBinding &binding)> explain = {};
};
