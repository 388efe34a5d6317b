// Opens the desktop's own keyboard settings, where the user can free a shortcut the desktop holds.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantle::platform {

class SettingsOpener {
public:
    virtual ~SettingsOpener() = default;
    // Starts the desktop's keyboard settings; false when this desktop has none we know or it could not start.
    virtual bool openKeyboardSettings() = 0;
    // Starts the desktop's settings where screen reading is allowed; false where there is no such place.
    virtual bool openScreenRecordingSettings() = 0;
};

// The settings program of GNOME or KDE Plasma, picked by XDG_CURRENT_DESKTOP, started detached.
class DesktopSettingsOpener final : public SettingsOpener {
public:
    bool openKeyboardSettings() override;
    // X11 lets every client read the screen: there is no such setting to open.
    bool openScreenRecordingSettings() override { return false; }

    // The fixed program and arguments for a XDG_CURRENT_DESKTOP value (a colon-separated list); none elsewhere.
    static std::optional<QStringList> keyboardCommand(const QString &currentDesktop);
};

}
