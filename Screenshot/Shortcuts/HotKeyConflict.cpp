// The desktop's shortcuts are read once per question, so a change in its settings counts at the next test.
#include "HotKeyConflict.h"

#include "platform/SystemShortcuts.h"

#include <algorithm>

using vantle::platform::SystemShortcut;

namespace {

// Finds out whether the desktop already uses a combination and words the explanation for the user.
// A fixed table gives the known screenshot shortcuts a description, and systemConflict searches
// the desktop's current list for those before it looks at the rest. explain turns the outcome into
// a message with its remedy. No result is kept between calls.
struct ScreenshotShortcut {
    const char *schema;
    const char *key;
    const char *description;
};

// Order matters: when two of these use the same keys, the earlier row supplies the description.
// Schema and key are needed together, since "screenshot" occurs under both schemas with different
// meanings.
const ScreenshotShortcut screenshotShortcuts[] = {
    {"org.gnome.shell.keybindings", "screenshot", "Take a screenshot"},
    {"org.gnome.shell.keybindings", "screenshot-window", "Take a screenshot of a window"},
    {"org.gnome.shell.keybindings", "show-screenshot-ui", "Take a screenshot interactively"},
    {"org.gnome.shell.keybindings", "show-screen-recording-ui", "Record a screencast interactively"},
    {"org.gnome.settings-daemon.plugins.media-keys", "screenshot", "Save a screenshot to Pictures"},
    {"org.gnome.settings-daemon.plugins.media-keys", "window-screenshot", "Save a screenshot of a window to Pictures"},
    {"org.gnome.settings-daemon.plugins.media-keys", "area-screenshot", "Save a screenshot of an area to Pictures"},
    {"org.gnome.settings-daemon.plugins.media-keys", "screenshot-clip", "Copy a screenshot to clipboard"},
    {"org.gnome.settings-daemon.plugins.media-keys", "window-screenshot-clip",
     "Copy a screenshot of a window to clipboard"},
    {"org.gnome.settings-daemon.plugins.media-keys", "area-screenshot-clip",
     "Copy a screenshot of an area to clipboard"},
};

// Both parts must be equal, so Shift+Print on the desktop is no conflict for Print alone.
bool uses(const SystemShortcut &shortcut, const HotKeyBinding &binding)
{
    return shortcut.keyCode == binding.keyCode && shortcut.carbonModifiers == binding.carbonModifiers;
}

}

// Keeps a reference, so the desktop object has to outlive this one.
HotKeyConflict::HotKeyConflict(vantle::platform::SystemShortcuts &desktop)
    : desktop(desktop)
{
}

std::optional<QString> HotKeyConflict::screenshotShortcutName(const QString &schema, const QString &key)
{
    for (const auto &known : screenshotShortcuts) {
        if (schema == QLatin1String(known.schema) && key == QLatin1String(known.key))
            return QString::fromUtf8(known.description);
    }
    return std::nullopt;
}

QString HotKeyConflict::otherShortcutName()
{
    return QStringLiteral("a shortcut of your desktop");
}

std::optional<QString> HotKeyConflict::systemConflict(const HotKeyBinding &binding) const
{
    // Both searches below work on this one list, so they judge the same state of the desktop.
    const auto shortcuts = desktop.shortcuts();
    // First the screenshot shortcuts, in the order of our table, so their own description wins.
    for (const auto &known : screenshotShortcuts) {
        const bool taken = std::any_of(shortcuts.begin(), shortcuts.end(), [&](const SystemShortcut &shortcut) {
            return shortcut.schema == QLatin1String(known.schema) && shortcut.key == QLatin1String(known.key)
                && uses(shortcut, binding);
        });
        if (taken)
            return QString::fromUtf8(known.description);
    }
    // No screenshot shortcut from the table can match any more, so a hit here is one without a
    // description and gets the general name.
    const bool other = std::any_of(shortcuts.begin(), shortcuts.end(), [&](const SystemShortcut &shortcut) {
        return !screenshotShortcutName(shortcut.schema, shortcut.key) && uses(shortcut, binding);
    });
    if (other)
        return otherShortcutName();
    return std::nullopt;
}

HotKeyConflict::Explanation HotKeyConflict::explain(const HotKeyBinding &binding) const
{
    const QString keys = binding.text();
    // A found description means the desktop itself holds the keys, which its keyboard settings can
    // change; hence the remedy that goes with this message.
    if (const auto description = systemConflict(binding)) {
        return {QStringLiteral("Your desktop already uses ") + keys + QStringLiteral(" for \u201C") + *description
                    + QStringLiteral("\u201D, and the system takes that key before any app sees it. ")
                    + QStringLiteral("Turn it off in Keyboard settings, or pick a different combo."),
                Remedy::OpenKeyboardSettings};
    }
    // The list of desktop shortcuts does not tell which program holds the keys, so the text says
    // "may be" and offers no settings to open.
    return {QStringLiteral("Nothing reached Vantle Screenshot. Another app may be using ") + keys
                + QStringLiteral(". Turn the shortcut off in that app's settings, or pick a different combo."),
            Remedy::None};
}
