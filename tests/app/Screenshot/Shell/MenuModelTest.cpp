// The tray menu's rows for each state of the application, and the shortcut texts beside the capture rows.
#include "MenuModel.h"

#include "HotKeySlot.h"
#include "platform/MemorySettingsStore.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One line a row: "title|icon|shortcut|on/off"; dividers as "--".
QStringList describe(const std::vector<MenuEntry> &entries)
{
    QStringList lines;
    for (const MenuEntry &entry : entries) {
        // A divider is reduced to its position; its other fields are not compared.
        if (entry.kind == MenuEntry::Kind::Divider) {
            lines << QStringLiteral("--");
            continue;
        }
        // A missing shortcut prints as "-", which keeps it apart from an empty text. An empty icon
        // leaves nothing between the bars, as in "Quit||-|on".
        lines << QStringList{entry.title, entry.icon, entry.shortcut.value_or(QStringLiteral("-")),
                             entry.enabled ? QStringLiteral("on") : QStringLiteral("off")}
                     .join('|');
    }
    return lines;
}

// The delay is left at its default, which is why the rows built from this state read "5 s".
MenuState withShortcuts()
{
    MenuState state;
    state.areaShortcut = QStringLiteral("Ctrl+Shift+2");
    state.windowShortcut = QStringLiteral("Super+Shift+2");
    state.timedShortcut = QStringLiteral("Ctrl+Alt+Shift+2");
    return state;
}

// Closes the expected rows of each case with everything on: neither a capture, the guide nor a
// countdown may switch these off.
const QStringList tail{
    "--",
    "Settings…|gearshape|-|on",
    "About Vantle Screenshot|info.circle|-|on",
    "Quit||-|on",
};

// The name is printed when a case fails, since all cases run through the same comparison.
struct MenuCase {
    const char *name;
    MenuState state;
    QStringList expected;
};

}

TEST(MenuModel, rowsFollowTheApplicationsState)
{
    MenuState idle = withShortcuts();
    MenuState pending = withShortcuts();
    pending.pendingRecordID = QStringLiteral("rec-1");
    // Copied from the pending state so that the recovery offer is present and can be seen switched
    // off during a capture.
    MenuState capturing = pending;
    capturing.isCapturing = true;
    // No capture is running here, so the capture rows are off because of the guide alone, while
    // the offer and the guide's own row stay on.
    MenuState guide = pending;
    guide.onboardingActive = true;
    // Both values are set because a running countdown must win over the capturing flag: the timer
    // row turns into "Cancel Timer" and stays on while the rows around it go off.
    MenuState countdown = withShortcuts();
    countdown.remaining = 3;
    countdown.isCapturing = true;
    // Starts from a plain state rather than withShortcuts(), so the same case also covers rows
    // without a shortcut text. The 10 appears in the title as "10 s".
    MenuState tenSeconds;
    tenSeconds.captureDelaySeconds = 10;

    const std::vector<MenuCase> cases{
        {"idle", idle,
         QStringList{"Capture Area|rectangle.dashed|Ctrl+Shift+2|on", "Capture Window|macwindow|Super+Shift+2|on",
                     "Timed Capture (5 s)|timer|Ctrl+Alt+Shift+2|on", "Open Image…|folder|-|on",
                     "Recent Captures|clock.arrow.circlepath|-|on"} +
             tail},
        {"recovery offer first", pending,
         QStringList{"Restore unsaved capture|arrow.uturn.backward|-|on", "--",
                     "Capture Area|rectangle.dashed|Ctrl+Shift+2|on", "Capture Window|macwindow|Super+Shift+2|on",
                     "Timed Capture (5 s)|timer|Ctrl+Alt+Shift+2|on", "Open Image…|folder|-|on",
                     "Recent Captures|clock.arrow.circlepath|-|on"} +
             tail},
        {"capturing", capturing,
         QStringList{"Restore unsaved capture|arrow.uturn.backward|-|off", "--",
                     "Capture Area|rectangle.dashed|Ctrl+Shift+2|off", "Capture Window|macwindow|Super+Shift+2|off",
                     "Timed Capture (5 s)|timer|Ctrl+Alt+Shift+2|off", "Open Image…|folder|-|off",
                     "Recent Captures|clock.arrow.circlepath|-|off"} +
             tail},
        {"guide running under the offer", guide,
         QStringList{"Restore unsaved capture|arrow.uturn.backward|-|on", "--", "Finish setting up…|sparkles|-|on",
                     "--", "Capture Area|rectangle.dashed|Ctrl+Shift+2|off",
                     "Capture Window|macwindow|Super+Shift+2|off", "Timed Capture (5 s)|timer|Ctrl+Alt+Shift+2|off",
                     "Open Image…|folder|-|off", "Recent Captures|clock.arrow.circlepath|-|off"} +
             tail},
        {"countdown keeps cancel on", countdown,
         QStringList{"Capture Area|rectangle.dashed|Ctrl+Shift+2|off", "Capture Window|macwindow|Super+Shift+2|off",
                     "Cancel Timer|xmark.circle|Ctrl+Alt+Shift+2|on", "Open Image…|folder|-|off",
                     "Recent Captures|clock.arrow.circlepath|-|off"} +
             tail},
        {"ten seconds, shortcuts off", tenSeconds,
         QStringList{"Capture Area|rectangle.dashed|-|on", "Capture Window|macwindow|-|on",
                     "Timed Capture (10 s)|timer|-|on", "Open Image…|folder|-|on",
                     "Recent Captures|clock.arrow.circlepath|-|on"} +
             tail},
    };
    for (const MenuCase &each : cases)
        EXPECT_EQ(describe(MenuModel::entries(each.state)), each.expected) << each.name;
}

TEST(MenuModel, rowsCarryTheirCommandsAndTheRecentCapturesSubmenu)
{
    // A pending record and a running guide together bring out both optional rows, so their
    // commands are checked in the same pass as the lasting ones.
    MenuState state;
    state.pendingRecordID = QStringLiteral("rec-1");
    state.onboardingActive = true;
    std::vector<MenuCommand> commands;
    for (const MenuEntry &entry : MenuModel::entries(state))
        if (entry.kind != MenuEntry::Kind::Divider)
            commands.push_back(entry.command);
    // The order counts: the offer comes before the guide's row, and both come before the capture
    // rows.
    EXPECT_EQ(commands, (std::vector<MenuCommand>{MenuCommand::RestoreUnsaved, MenuCommand::FinishSettingUp,
                                                  MenuCommand::CaptureArea, MenuCommand::CaptureWindow,
                                                  MenuCommand::TimedCapture, MenuCommand::OpenImage,
                                                  MenuCommand::RecentCaptures, MenuCommand::Settings,
                                                  MenuCommand::About, MenuCommand::Quit}));
    // Comparing the two conditions checks both directions: the recent captures row must be a
    // submenu, and no other entry may be one. Dividers are included.
    for (const MenuEntry &entry : MenuModel::entries(state))
        EXPECT_EQ(entry.kind == MenuEntry::Kind::Submenu, entry.command == MenuCommand::RecentCaptures);
}

TEST(MenuModel, shortcutTextIsStoredDefaultOrNoneWhenSwitchedOff)
{
    // Starts empty, so the first three texts can only be the built-in defaults of the slots.
    vantle::platform::MemorySettingsStore store;
    const QString area = HotKeySlots::storageKey(HotKeySlot::Area);
    const QString window = HotKeySlots::storageKey(HotKeySlot::Window);
    const QString timed = HotKeySlots::storageKey(HotKeySlot::Timed);
    EXPECT_EQ(MenuModel::shortcutText(area, store), QStringLiteral("Ctrl+Shift+2"));
    EXPECT_EQ(MenuModel::shortcutText(window, store), QStringLiteral("Super+Shift+2"));
    EXPECT_EQ(MenuModel::shortcutText(timed, store), QStringLiteral("Ctrl+Alt+Shift+2"));

    // Key code 0 is A; Command and Option stand for Ctrl and Alt.
    HotKeyBinding{0, 0x0100 | 0x0800}.save(area, store);
    // The stored binding now replaces the default Ctrl+Shift+2 that the same key gave above.
    EXPECT_EQ(MenuModel::shortcutText(area, store), QStringLiteral("Ctrl+Alt+A"));

    // Data that cannot be parsed counts as nothing stored: the row shows the default, not an empty
    // text.
    store.setData(window, QByteArray("not json"));
    EXPECT_EQ(MenuModel::shortcutText(window, store), QStringLiteral("Super+Shift+2"));

    // The switch is a separate entry under the slot's key plus ".enabled". No binding was stored
    // for this slot and its default showed above, so the missing text below comes from the switch
    // alone.
    store.setBoolean(timed + QStringLiteral(".enabled"), false);
    EXPECT_EQ(MenuModel::shortcutText(timed, store), std::nullopt);
    // A key that belongs to no slot has no default to fall back on, so it gives no text either.
    EXPECT_EQ(MenuModel::shortcutText(QStringLiteral("hotkey.unknown"), store), std::nullopt);
}
