// Explanations of a silent shortcut test with a GNOME desktop's shortcuts: its screenshot keys by our own
// description, any other of its keys as a shortcut of the desktop, else another program.
#include "HotKeyConflict.h"

#include "platform/HotKeys.h"
#include "platform/MemorySystemShortcuts.h"

#include <gtest/gtest.h>

namespace CarbonModifier = vantle::platform::CarbonModifier;
using vantle::platform::MemorySystemShortcuts;
using vantle::platform::SystemShortcut;

namespace {

// These are GSettings schema ids. Schema and key name together tell a screenshot shortcut from the
// desktop's other shortcuts, and so choose the description the user reads.
const QString shell = "org.gnome.shell.keybindings";
const QString mediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
const QString windowManager = "org.gnome.desktop.wm.keybindings";
constexpr quint32 ctrlShift = CarbonModifier::command | CarbonModifier::shift;

// A GNOME desktop whose user moved two screenshot keys onto Ctrl+Shift+3 and Ctrl+Shift+4.
std::vector<SystemShortcut> gnome()
{
    // An entry is schema, key name, key code and modifiers. Key code 20 is the 3 key and 21 the 4
    // key; 21 with Ctrl+Shift appears twice on purpose, once for a screenshot and once for closing
    // a window.
    return {
        {windowManager, "switch-applications", 48, CarbonModifier::control},
        {shell, "show-screenshot-ui", 105, 0},
        {shell, "screenshot", 20, ctrlShift},
        {mediaKeys, "area-screenshot-clip", 21, ctrlShift},
        {windowManager, "close", 21, ctrlShift},
        {windowManager, "minimize", 12, CarbonModifier::control | CarbonModifier::shift},
    };
}

}

// A conflict needs the same key code and the same modifiers. The entry for key 20 holds
// Ctrl+Shift, so plain Ctrl with key 20 is free and gives nullopt.
TEST(HotKeyConflict, namesTheDesktopShortcutThatTakesTheKeys)
{
    MemorySystemShortcuts desktop(gnome());
    const HotKeyConflict conflict(desktop);
    struct Case {
        const char *name;
        HotKeyBinding binding;
        std::optional<QString> description;
    } cases[] = {
        {"a screenshot key", {20, ctrlShift}, "Take a screenshot"},
        {"Print alone", {105, 0}, "Take a screenshot interactively"},
        // Both a screenshot key and a window manager key: the screenshot description wins.
        {"screenshot before others", {21, ctrlShift}, "Copy a screenshot of an area to clipboard"},
        {"another desktop key", {48, CarbonModifier::control}, "a shortcut of your desktop"},
        {"modifiers must match exactly", {20, CarbonModifier::command}, std::nullopt},
        {"nobody's", {19, ctrlShift}, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(conflict.systemConflict(row.binding), row.description);
    }
}

// The explanation follows from the lookup: a desktop shortcut on the keys gives its description
// and a button to Keyboard settings, while no match blames another app and offers no remedy, since
// there is no desktop setting to change.
TEST(HotKeyConflict, explainsWithMessageAndRemedy)
{
    MemorySystemShortcuts desktop(gnome());
    const HotKeyConflict conflict(desktop);
    EXPECT_EQ(conflict.explain({20, ctrlShift}),
              (HotKeyConflict::Explanation{
                  "Your desktop already uses Ctrl+Shift+3 for \u201CTake a screenshot\u201D, and the system takes "
                  "that key before any app sees it. Turn it off in Keyboard settings, or pick a different combo.",
                  HotKeyConflict::Remedy::OpenKeyboardSettings}));
    // The control bit reads as Super and key code 48 as Tab. The general description goes into the
    // same sentence, in the same quotes, as a screenshot description would.
    EXPECT_EQ(conflict.explain({48, CarbonModifier::control}).message,
              "Your desktop already uses Super+Tab for \u201Ca shortcut of your desktop\u201D, and the system takes "
              "that key before any app sees it. Turn it off in Keyboard settings, or pick a different combo.");
    // Key code 19 is not in the desktop's list, so the message can only suspect another app.
    EXPECT_EQ(conflict.explain({19, ctrlShift}),
              (HotKeyConflict::Explanation{"Nothing reached Vantle Screenshot. Another app may be using Ctrl+Shift+2. "
                                           "Turn the shortcut off in that app's settings, or pick a different combo.",
                                           HotKeyConflict::Remedy::None}));
}

// A desktop built without shortcuts reports none. The same Ctrl+Shift+3 that clashed above is then
// free, and the explanation falls back to another app.
TEST(HotKeyConflict, nothingKnownOfTheDesktopBlamesAnotherProgram)
{
    MemorySystemShortcuts desktop;
    const HotKeyConflict conflict(desktop);
    // The defaults of other systems do not apply here.
    EXPECT_EQ(conflict.systemConflict({20, ctrlShift}), std::nullopt);
    EXPECT_EQ(conflict.explain({20, ctrlShift}).remedy, HotKeyConflict::Remedy::None);
}

// One HotKeyConflict gives two answers around a change of the desktop's list, so it must not cache
// what it read. It keeps consulting the object it was built with, which therefore has to outlive
// it.
TEST(HotKeyConflict, readsTheDesktopAfreshEachTime)
{
    MemorySystemShortcuts desktop;
    const HotKeyConflict conflict(desktop);
    EXPECT_EQ(conflict.systemConflict({105, 0}), std::nullopt);
    desktop.setShortcuts(gnome());
    EXPECT_EQ(conflict.systemConflict({105, 0}), "Take a screenshot interactively");
}
