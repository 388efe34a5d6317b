// Which program opens the desktop's keyboard settings, by the desktop's name.
#include "platform/SettingsOpener.h"

#include <gtest/gtest.h>

using vantle::platform::DesktopSettingsOpener;

TEST(SettingsOpenerTest, picksTheKeyboardSettingsOfTheDesktop)
{
    const QStringList gnome{"gnome-control-center", "keyboard"};
    const QStringList kde{"systemsettings", "kcm_keys"};
    // A name may be a colon-separated list, and one known entry in it is enough. Case does not
    // matter, as "kde" shows. An entry must match as a whole: "GNOME; rm -rf /" contains GNOME and
    // still gives no command.
    const std::vector<std::pair<QString, std::optional<QStringList>>> cases{
        {"GNOME", gnome},
        {"ubuntu:GNOME", gnome},
        {"KDE", kde},
        {"kde", kde},
        {"XFCE", std::nullopt},
        {"", std::nullopt},
        {"GNOME; rm -rf /", std::nullopt},
    };
    for (const auto &[desktop, command] : cases)
        EXPECT_EQ(DesktopSettingsOpener::keyboardCommand(desktop), command) << desktop.toStdString();
}
