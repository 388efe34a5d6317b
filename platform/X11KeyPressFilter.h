// Turns the key events our root grabs bring into fresh presses: the lock bits are cleared from the state, and a
// press of a key that is still held (the server's auto-repeat) runs nothing. Kept apart from the X connection so
// that event sequences can be tested by themselves.
#pragma once

#include <QtGlobal>
#include <map>
#include <optional>

namespace vantle::platform {

class X11KeyPressFilter {
public:
    struct Press {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        bool operator==(const Press &) const = default;
    };

    // Caps Lock is always the Lock bit; the bit Num Lock sits on comes from the modifier mapping.
    void setNumLockMask(quint16 mask) { numLockMask = mask; }
    // The eight modifier bits of an event's state without Caps Lock and Num Lock (and without the mouse
    // buttons and keyboard group the state also carries).
    quint16 cleanModifiers(quint16 state) const;

    // The press with its clean modifiers when it starts a press of the key; nothing for auto-repeat.
    std::optional<Press> press(quint8 keycode, quint16 state, quint32 time);
    void release(quint8 keycode, quint32 time);

    // Auto-repeat comes at least every few hundred milliseconds; a key silent for longer than this is taken as
    // released even when its release went to another client, so one lost release cannot mute a key for good.
    static constexpr quint32 repeatGapMilliseconds = 1000;
    // No server repeats a key sooner than this after it went down; a release and a press in the same
    // millisecond before then are a real quick press (as synthetic input makes them), not a repeat.
    static constexpr quint32 shortestRepeatDelayMilliseconds = 100;

private:
    struct Held {
        quint32 firstPress; // when the key went down, repeats aside
        quint32 latest;     // its latest press, repeats included
    };
    struct Released {
        quint8 keycode;
        quint32 time;
        quint32 firstPress;
    };

    quint16 numLockMask = 0;
    std::map<quint8, Held> held;
    std::optional<Released> lastRelease;
};

}
