// What a key shows without modifiers in the server's current keyboard mapping, for shortcuts named by a symbol
// that sits on different keys in different layouts ("]" and "[").
#pragma once

#include <QtGlobal>
#include <optional>

namespace vantle::platform {

class X11KeySymbols {
public:
    // The character the X keycode types without modifiers in the first group; nothing off X11, for keys that
    // type no Latin-1 character, or when the mapping cannot be read.
    static std::optional<char32_t> unshiftedCharacter(quint32 keycode);
};

}
