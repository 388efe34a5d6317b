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
};

}
