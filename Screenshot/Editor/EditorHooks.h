// What the application shell lends the editor window: where it keeps the window's tool model for the menu's
// commands, and how the first-run guide opens. Either may be empty when there is no shell (tests, drivers).
#pragma once

#include <functional>

class ToolState;

struct EditorHooks {
    // Called when the editor appears, with its tool model, and with null when it goes.
    std::function<void(ToolState *tools)> registerEditorTools;
    // Opens the first-run guide at its screen permission step.
    std::function<void()> showOnboarding;
};
