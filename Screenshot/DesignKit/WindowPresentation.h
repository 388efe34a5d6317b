// Puts our windows in front of the user and takes the application back to the system tray: the taskbar policy
// switches to regular before any window, alert or panel shows, and back to accessory once the editor is gone.
#pragma once

#include "platform/Clock.h"
#include "platform/WindowSystem.h"

#include <QIcon>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class WindowPresentation {
public:
    // The editor window is recognised by this title alone.
    static const QString &editorWindowTitle();
    // How long an activation waits after the taskbar policy changed, so the window manager has taken it in.
    static constexpr std::chrono::milliseconds activationDelay{200};

    // Both must outlive the presentation. The icon is read by applyAppIcon().
    WindowPresentation(vantle::platform::WindowSystem &windowSystem, vantle::platform::Clock &clock,
                       QString appIconPath = defaultAppIconPath());
    ~WindowPresentation();

    // Switches to the regular policy, activates the application and runs the action, at once when we were
    // already regular and active, otherwise after the activation delay. Callers must not count on either.
    void bringToFront(std::function<void()> action);
    // Back to the accessory policy when no editor window is visible: at once while another program is active,
    // otherwise when the application next stops being active.
    void returnToMenuBarOnly();
    // Sets the application's icon from the icon file; a missing or unreadable file leaves the icon unchanged.
    void applyAppIcon();

    // True when a window titled as the editor is visible and not minimised.
    bool hasVisibleEditorWindow() const;
    void cancelPendingMenuBarReturn();
    bool hasPendingMenuBarReturn() const;
    // Actions waiting out their activation delay.
    int pendingActionCount() const;

    static QString defaultAppIconPath();

private:
    void scheduleActivation(std::function<void()> action);
    void returnWhenResigned();

    vantle::platform::WindowSystem &windowSystem;
    vantle::platform::Clock &clock;
    QString appIconPath;
    // Read from appIconPath the first time it can be.
    QIcon appIcon;
    std::unique_ptr<vantle::platform::WindowSystem::Subscription> menuBarOnlyObserver;
    std::map<unsigned long long, std::unique_ptr<vantle::platform::Clock::Timer>> delayedActivations;
    unsigned long long nextActivationId = 1;
};
