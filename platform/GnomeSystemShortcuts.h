// The shortcuts of a GNOME desktop, as `gsettings list-recursively` prints them for the shell's, the settings
// daemon's and the window manager's key bindings. Accelerators name key symbols; the live keymap turns each into
// a key position, and that into a virtual key code. Without GNOME, gsettings or an answer, nothing is known.
#pragma once

#include "platform/SystemShortcuts.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace vantle::platform {

class GnomeSystemShortcuts final : public SystemShortcuts {
public:
    // The X keycode that carries a key symbol in the keymap now, if any.
    using KeycodeLookup = std::function<std::optional<quint32>(quint32 keysym)>;

    static const QStringList &schemas();

    // Every run of gsettings together gets at most the time limit; a slower or silent one is killed.
    explicit GnomeSystemShortcuts(KeycodeLookup lookup = liveKeymap(),
                                  std::chrono::milliseconds timeLimit = std::chrono::seconds(2));

    std::vector<SystemShortcut> shortcuts() override;

    // The listing of one schema turned into entries; lines that cannot be read are skipped.
    std::vector<SystemShortcut> parseListing(const QString &listing) const;
    // The accelerators of one value: a quoted string or a list of them; [], '' and 'disabled' are off.
    static QStringList accelerators(const QString &value);
    // "<Primary><Shift>Print" as a virtual key code and Carbon bits; nothing for an unknown modifier or symbol,
    // or a key outside the table.
    std::optional<SystemShortcut> parseAccelerator(const QString &accelerator) const;

    // Looks key symbols up in the keymap of Qt's xcb connection; finds nothing outside an X11 session.
    static KeycodeLookup liveKeymap();

private:
    std::optional<QString> listSchema(const QString &schema, std::chrono::steady_clock::time_point deadline) const;

    KeycodeLookup lookup;
    std::chrono::milliseconds timeLimit;
};

}
