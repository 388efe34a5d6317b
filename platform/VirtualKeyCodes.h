// The one table between key positions and the stored key codes: the X keycode is the evdev code + 8, and each
// of the 71 keys a shortcut may use has its Apple virtual key code. Positions, not symbols: a shortcut stays on
// the same key whatever the keyboard layout.
#pragma once

#include <QtGlobal>
#include <optional>
#include <span>

namespace vantle::platform {

class VirtualKeyCodes {
public:
    struct Entry {
        quint32 virtualKey;
        quint32 evdev;
    };

    // X keycodes are evdev codes moved up by 8, so that the lowest codes stay free.
    static constexpr quint32 x11KeycodeOffset = 8;

    // Every key of the table, once each on both sides.
    static std::span<const Entry> table();

    static std::optional<quint32> fromEvdev(quint32 evdev);
    static std::optional<quint32> toEvdev(quint32 virtualKey);
    static std::optional<quint32> fromX11Keycode(quint32 keycode);
    static std::optional<quint32> toX11Keycode(quint32 virtualKey);
};

}
