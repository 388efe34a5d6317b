#include "MenuModel.h"

#include "HotKeySlot.h"

namespace {

MenuEntry row(MenuCommand command, const QString &title, const QString &icon, std::optional<QString> shortcut,
              bool enabled)
{
    return MenuEntry{MenuEntry::Kind::Row, command, title, icon, std::move(shortcut), enabled};
}

MenuEntry divider()
{
    return MenuEntry{MenuEntry::Kind::Divider, MenuCommand::None, {}, {}, std::nullopt, true};
}

}

namespace MenuModel {

std::vector<MenuEntry> entries(const MenuState &state)
{
    const bool captureDisabled = state.isCapturing || state.onboardingActive;
    std::vector<MenuEntry> list;
    if (state.pendingRecordID) {
        list.push_back(row(MenuCommand::RestoreUnsaved, QStringLiteral("Restore unsaved capture"),
                           QStringLiteral("arrow.uturn.backward"), std::nullopt, !state.isCapturing));
        list.push_back(divider());
    }
    if (state.onboardingActive) {
        list.push_back(row(MenuCommand::FinishSettingUp, QStringLiteral("Finish setting up…"),
                           QStringLiteral("sparkles"), std::nullopt, true));
        list.push_back(divider());
    }
    list.push_back(row(MenuCommand::CaptureArea, QStringLiteral("Capture Area"), QStringLiteral("rectangle.dashed"),
                       state.areaShortcut, !captureDisabled));
    list.push_back(row(MenuCommand::CaptureWindow, QStringLiteral("Capture Window"), QStringLiteral("macwindow"),
                       state.windowShortcut, !captureDisabled));
    if (state.remaining)
        list.push_back(row(MenuCommand::CancelTimer, QStringLiteral("Cancel Timer"), QStringLiteral("xmark.circle"),
                           state.timedShortcut, true));
    else
        list.push_back(row(MenuCommand::TimedCapture,
                           QStringLiteral("Timed Capture (%1 s)").arg(state.captureDelaySeconds),
                           QStringLiteral("timer"), state.timedShortcut, !captureDisabled));
    list.push_back(
        row(MenuCommand::OpenImage, QStringLiteral("Open Image…"), QStringLiteral("folder"), std::nullopt,
            !captureDisabled));
    MenuEntry recents = row(MenuCommand::RecentCaptures, QStringLiteral("Recent Captures"),
                            QStringLiteral("clock.arrow.circlepath"), std::nullopt, !captureDisabled);
    recents.kind = MenuEntry::Kind::Submenu;
    list.push_back(recents);
    list.push_back(divider());
    list.push_back(row(MenuCommand::Settings, QStringLiteral("Settings…"), QStringLiteral("gearshape"), std::nullopt,
                       true));
    list.push_back(row(MenuCommand::About, QStringLiteral("About Vantle Screenshot"), QStringLiteral("info.circle"),
                       std::nullopt, true));
    list.push_back(row(MenuCommand::Quit, QStringLiteral("Quit"), QString(), std::nullopt, true));
    return list;
}

std::optional<QString> shortcutText(const QString &storageKey, const vantle::platform::SettingsStore &store)
{
    if (!HotKeyBinding::isEnabled(storageKey, store))
        return std::nullopt;
    for (const HotKeySlot slot : HotKeySlots::all)
        if (HotKeySlots::storageKey(slot) == storageKey)
            return HotKeySlots::storedBinding(slot, store).text();
    return std::nullopt;
}

}
