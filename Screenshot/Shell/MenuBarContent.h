// The tray menu: rebuilt from MenuModel each time it opens, at least 220 wide, rows highlighted in the palette's accent;
// each row hands over to the application delegate. Recent Captures is a submenu filled as it opens.
#pragma once

#include "MenuModel.h"

#include <QObject>
#include <functional>
#include <memory>

class AppDelegate;
class QMenu;
class RecentCapturesMenu;
class WindowPresentation;

namespace vantle::platform {
class Clock;
class SettingsStore;
}

struct MenuBarHooks {
    // Opens the settings window; empty until there is one.
    std::function<void()> openSettings;
    // Asks for an image file and opens it.
    std::function<void()> openImage;
    std::function<void()> showAbout;
};

class MenuBarContent : public QObject {
    Q_OBJECT

public:
    static constexpr int menuWidth = 220;

    MenuBarContent(AppDelegate &app, WindowPresentation &presentation, vantle::platform::SettingsStore &defaults,
                   vantle::platform::Clock &clock, MenuBarHooks hooks, QObject *parent = nullptr);
    ~MenuBarContent() override;

    QMenu &menu() const { return *panel; }
    MenuState state() const;
    void rebuild();
    void run(MenuCommand command);

    // Publishes a stored record as a new capture; without its image the status says the failure instead.
    // The recovery offer is withdrawn either way.
    void restoreRecord(const QString &id, const QString &failure);

private:
    AppDelegate &app;
    WindowPresentation &presentation;
    vantle::platform::SettingsStore &defaults;
    vantle::platform::Clock &clock;
    MenuBarHooks hooks;
    std::unique_ptr<QMenu> panel;
    std::unique_ptr<QMenu> recentsPanel;
    RecentCapturesMenu *recents = nullptr;
};
