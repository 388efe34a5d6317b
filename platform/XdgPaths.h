// Where the application keeps its files, by the XDG base-directory rules, and the identifier that names them.
#pragma once

#include <QString>

namespace vantle::platform {

inline constexpr char bundleIdentifier[] = "software.vantleworks.screenshot";

class XdgPaths {
public:
    // $XDG_CONFIG_HOME, or HOME/.config when it is unset or not an absolute path.
    static QString configHome();
    // $XDG_DATA_HOME, or HOME/.local/share when it is unset or not an absolute path.
    static QString dataHome();
    // The settings file: configHome()/software.vantleworks.screenshot/defaults.json.
    static QString settingsFile();
    // The launch-at-login entry: configHome()/autostart/software.vantleworks.screenshot.desktop.
    static QString autostartEntry();
    // A folder only this user can enter, for short-lived files: $XDG_RUNTIME_DIR/software.vantleworks.screenshot
    // while that is a real folder of ours with mode 0700 (made so when missing); otherwise a 0700 temporary folder
    // made once for this process. Empty when neither can be had. The single-copy socket beside it has a name of
    // its own, so this folder, which outlives the process, never stands in a later start's way.
    static QString privateTemporaryFolder();
};

}
