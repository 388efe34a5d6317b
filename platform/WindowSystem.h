// The desktop's window services the application's presentation needs: the taskbar policy of our windows, whether
// we are the active application, activation, and word when we stop being active.
#pragma once

#include "platform/ActivationPolicy.h"

#include <QMargins>

#include <functional>
#include <memory>

class QWindow;

namespace vantle::platform {

class WindowSystem {
public:
    // A registered handler; destroying the subscription unregisters it.
    class Subscription {
    public:
        virtual ~Subscription() = default;
    };

    virtual ~WindowSystem() = default;

    virtual ActivationPolicy activationPolicy() const = 0;
    // Applies the policy to every window of ours now and to every window shown later.
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;

    // True while one of our windows is the desktop's active window.
    virtual bool isActive() const = 0;
    // Asks the window manager to make our most recent window active, whatever program is in front.
    virtual void activate() = 0;
    // Runs the handler each time the application stops being active, until the subscription is destroyed.
    virtual std::unique_ptr<Subscription> onResignActive(std::function<void()> handler) = 0;

    // True when a compositing manager runs, so translucent windows blend with what lies behind them.
    virtual bool hasCompositor() const = 0;

    // The window manager's border around the window (title bar included), in points; also before the window is
    // first shown, when the window manager can say what it will add. Zero when there is none or it cannot tell.
    virtual QMargins frameExtents(QWindow *window) = 0;

    // Moves the window onto the desktop (workspace) the user is on now; nothing where there is one desktop.
    virtual void moveToCurrentDesktop(QWindow *window) { (void)window; }
};

}
