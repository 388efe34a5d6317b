// The tray menu's rows as plain data, built from the application's state each time the menu opens; the menu
// widget only draws them and runs the chosen command.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace vantle::platform {
class SettingsStore;
}

enum class MenuCommand {
    None,
    RestoreUnsaved,
    FinishSettingUp,
    CaptureArea,
    CaptureWindow,
    TimedCapture,
    CancelTimer,
    OpenImage,
    RecentCaptures,
    Settings,
    About,
    Quit,
};

struct MenuEntry {
    enum class Kind { Row, Divider, Submenu };
    Kind kind = Kind::Row;
    MenuCommand command = MenuCommand::None;
    QString title;
    // A symbol name the icon set knows; empty: no icon, the title still lines up.
    QString icon;
    std::optional<QString> shortcut;
    bool enabled = true;

    bool operator==(const MenuEntry &) const = default;
};

struct MenuState {
    std::optional<QString> pendingRecordID;
    bool onboardingActive = false;
    bool isCapturing = false;
    // Whole seconds left of a running countdown.
    std::optional<int> remaining;
    int captureDelaySeconds = 5;
    std::optional<QString> areaShortcut;
    std::optional<QString> windowShortcut;
    std::optional<QString> timedShortcut;
};

namespace MenuModel {

std::vector<MenuEntry> entries(const MenuState &state);
// The text of a slot's shortcut for the menu: none when it is switched off; the stored binding, or the default
// when none is stored or it cannot be read.
std::optional<QString> shortcutText(const QString &storageKey, const vantle::platform::SettingsStore &store);

}
