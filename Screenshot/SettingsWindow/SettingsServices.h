// Everything the settings window and its tabs work with; each must outlive the window.
#pragma once

#include "SettingsDelegate.h"

class AppSettings;
class WindowPresentation;

namespace vantle::platform {
class Clock;
class SettingsOpener;
class SystemShortcuts;
class WindowSystem;
}

struct SettingsServices {
    AppSettings &settings;
    WindowPresentation &presentation;
    vantle::platform::WindowSystem &windowSystem;
    vantle::platform::Clock &clock;
    vantle::platform::SystemShortcuts &desktopShortcuts;
    vantle::platform::SettingsOpener &opener;
    SettingsDelegateLookup delegate;

    // The delegate, or nothing while there is none.
    SettingsDelegate *currentDelegate() const { return delegate ? delegate() : nullptr; }
};
