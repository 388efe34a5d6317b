// Whether a key is held down right now, asked of the keyboard itself rather than pieced together from key
// events: a release that happened while a menu or another window had the keyboard is not lost. Keys are named
// by their stored virtual key code (49 is the space bar).
#pragma once

#include <QtGlobal>

namespace vantle::platform {

class KeyState {
public:
    static constexpr quint32 spaceBar = 49;

    virtual ~KeyState() = default;
    // False for a key the table does not know and when the keyboard cannot be asked.
    virtual bool isKeyDown(quint32 virtualKey) const = 0;
};

}
