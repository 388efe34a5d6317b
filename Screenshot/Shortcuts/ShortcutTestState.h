// Where a shortcut test stands: idle, listening for the press, passed, or failed with the explanation of why
// the press never came.
#pragma once

#include "HotKeyConflict.h"

struct ShortcutTestState {
    enum class Kind { Failed, Idle, Listening, Passed };

    Kind kind = Kind::Idle;
    // Only a failed test carries these.
    HotKeyConflict::Explanation explanation;

    static ShortcutTestState idle() { return {}; }
    static ShortcutTestState listening() { return {Kind::Listening, {}}; }
    static ShortcutTestState passed() { return {Kind::Passed, {}}; }
    static ShortcutTestState failed(HotKeyConflict::Explanation why) { return {Kind::Failed, std::move(why)}; }

    bool operator==(const ShortcutTestState &other) const
    {
        return kind == other.kind && (kind != Kind::Failed || explanation == other.explanation);
    }
};
