// The canvas's Super-letter commands: Super with a letter runs nearly what the letter alone runs, and keeps
// working while a text box is edited (when the plain letters type text). Pure, so the table is tested alone.
// Super stands where the original design had Control; Ctrl and Alt are Command and Option.
#pragma once

#include "Sources/Bridge/VantleTool.h"

#include <Qt>
#include <optional>

struct ControlKeyCommand {
    enum class Kind { ColorRing, Size, FontOrFill, Align, Shadow, Eyedropper, ColorPanel, Crop, Tool };

    Kind kind = Kind::ColorRing;
    // +1, or −1 with Shift, for the stepping kinds.
    int step = 1;
    // The tool of a Tool command.
    VantleTool tool = VantleToolNone;

    friend bool operator==(const ControlKeyCommand &, const ControlKeyCommand &) = default;

    // The command of a key press (Qt's layout-aware key), or nothing: while an input method composes, when
    // Super is not held or Ctrl or Alt is, and for keys without a command. Caps Lock never blocks a command.
    static std::optional<ControlKeyCommand> make(int key, Qt::KeyboardModifiers modifiers, bool capsLock,
                                                 bool hasMarkedText);
};

// The lower-case Latin letter of a key (Qt's layout-aware key), or 0.
char latinLetterOf(int key);

// Of Super, Ctrl and Alt exactly Super is held (Shift does not matter), on a letter key. Such a key's editing
// bindings must never reach an edited text box: its commands above have had their turn.
bool isControlLetterKey(int key, Qt::KeyboardModifiers modifiers);
