// The platform services the application delegate is made with; tests hand doubles. All outlive the delegate.
#pragma once

#include "CaptureService.h"

class SystemDialogs;
class TrayToast;
class WindowPresentation;

namespace vantle::platform {
class ApplicationRegistry;
class CursorVisibility;
class HotKeys;
class LoginItem;
class SessionEvents;
class SettingsOpener;
class SingleInstance;
class WindowList;
class SystemShortcuts;
class WindowSystem;
}

struct ShellServices {
    vantle::platform::Clock &clock;
    vantle::platform::TaskDispatcher &dispatcher;
    // The user defaults.
    vantle::platform::SettingsStore &defaults;
    vantle::platform::LoginItem &loginItem;
    vantle::platform::WindowSystem &windowSystem;
    vantle::platform::HotKeys &hotKeys;
    vantle::platform::SingleInstance &instance;
    WindowPresentation &presentation;
    // What the capture service is made with.
    CaptureServices capture;
    // What the area capture's overlay needs besides; without them an area capture fails with its message.
    vantle::platform::CursorVisibility *cursor = nullptr;
    SystemDialogs *dialogs = nullptr;
    // Renews the overlay after an unlock or a change of monitors; none: no renewal.
    vantle::platform::SessionEvents *sessionEvents = nullptr;
    // The windows of other programs, for the window capture (with dialogs above); none: it fails with its message.
    vantle::platform::WindowList *windowList = nullptr;
    // What the guide asks of the desktop: its settings, its own shortcuts, and the entries that list other
    // copies of the application. None: no settings open, no clash is explained, the XDG entries are read.
    vantle::platform::SettingsOpener *settingsOpener = nullptr;
    vantle::platform::SystemShortcuts *desktopShortcuts = nullptr;
    vantle::platform::ApplicationRegistry *applications = nullptr;
    // The toast under the tray icon for the running notice; none: no toast.
    TrayToast *toast = nullptr;
};
