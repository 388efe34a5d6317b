// PC keys a Mac keyboard lacks take the Mac convention: Print Screen is F13, Scroll Lock F14, Pause F15.
#include "platform/VirtualKeyCodes.h"

#include <algorithm>
#include <array>

namespace vantle::platform {

namespace {

using Entry = VirtualKeyCodes::Entry;

constexpr std::array<Entry, 71> entries{{
    // letters
    {0, 30}, {11, 48}, {8, 46}, {2, 32}, {14, 18}, {3, 33}, {5, 34}, {4, 35}, {34, 23}, {38, 36}, {40, 37},
    {37, 38}, {46, 50}, {45, 49}, {31, 24}, {35, 25}, {12, 16}, {15, 19}, {1, 31}, {17, 20}, {32, 22},
    {9, 47}, {13, 17}, {7, 45}, {16, 21}, {6, 44},
    // digits 0 to 9
    {29, 11}, {18, 2}, {19, 3}, {20, 4}, {21, 5}, {23, 6}, {22, 7}, {26, 8}, {28, 9}, {25, 10},
    // - = [ ] ; ' \ , . / `
    {27, 12}, {24, 13}, {33, 26}, {30, 27}, {41, 39}, {39, 40}, {42, 43}, {43, 51}, {47, 52}, {44, 53},
    {50, 41},
    // Space, Return, Tab, Escape
    {49, 57}, {36, 28}, {48, 15}, {53, 1},
    // F1 to F12
    {122, 59}, {120, 60}, {99, 61}, {118, 62}, {96, 63}, {97, 64}, {98, 65}, {100, 66}, {101, 67}, {109, 68},
    {103, 87}, {111, 88},
    // F13 to F15 as Print Screen (SysRq), Scroll Lock and Pause
    {105, 99}, {107, 70}, {113, 119},
    // F16 to F20
    {106, 186}, {64, 187}, {79, 188}, {80, 189}, {90, 190},
}};

std::optional<quint32> find(quint32 wanted, quint32 Entry::*key, quint32 Entry::*result)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) { return entry.*key == wanted; });
    if (found == entries.end())
        return std::nullopt;
    return (*found).*result;
}

}

std::span<const Entry> VirtualKeyCodes::table()
{
    return entries;
}

std::optional<quint32> VirtualKeyCodes::fromEvdev(quint32 evdev)
{
    return find(evdev, &Entry::evdev, &Entry::virtualKey);
}

std::optional<quint32> VirtualKeyCodes::toEvdev(quint32 virtualKey)
{
    return find(virtualKey, &Entry::virtualKey, &Entry::evdev);
}

std::optional<quint32> VirtualKeyCodes::fromX11Keycode(quint32 keycode)
{
    if (keycode < x11KeycodeOffset)
        return std::nullopt;
    return fromEvdev(keycode - x11KeycodeOffset);
}

std::optional<quint32> VirtualKeyCodes::toX11Keycode(quint32 virtualKey)
{
    const auto evdev = toEvdev(virtualKey);
    if (!evdev)
        return std::nullopt;
    return *evdev + x11KeycodeOffset;
}

}
