// The desktop's window services the application's presentation needs: the taskbar policy of our windows, whether
// we are the active application, activation, and word when we stop being active; and, to give the focus back
// after a capture, which window of another program was last active, its activation and restacking ours.
#pragma once

#include "platform/ActivationPolicy.h"

#include <QMargins>
#include <QPoint>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QImage;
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

    // Draws the part of an opaque 32-bit image into the window at once, past the window's backing store, with
    // the image's top left corner at `at`; the part is in the image's pixels, `at` in the window's device
    // pixels. For a window's first frame, while its new backing store is still slow to reach the screen; what
    // the backing store shows later replaces it. False where the window system cannot, or while the window is not
    // on the screen yet, and nothing is drawn.
    virtual bool drawDirectly(QWindow *window, const QPoint &at, const QImage &image, const QRegion &part)
    {
        (void)window;
        (void)at;
        (void)image;
        (void)part;
        return false;
    }

    // Moves the window onto the desktop (workspace) the user is on now; nothing where there is one desktop.
    virtual void moveToCurrentDesktop(QWindow *window) { (void)window; }
    // A window of another program that the desktop made active.
    struct OtherWindow {
        quint32 window = 0;
        std::optional<qint64> processId;
        // The class part of WM_CLASS; empty when there is none.
        QString windowClass;
        bool operator==(const OtherWindow &) const = default;
    };
    // The desktop's active window when it belongs to another program; none otherwise or when it cannot tell.
    virtual std::optional<OtherWindow> activeOtherWindow() = 0;
    // Runs the handler each time a window of another program becomes the active one, until the subscription
    // is destroyed.
    virtual std::unique_ptr<Subscription> onOtherActivated(std::function<void(const OtherWindow &)> handler) = 0;
    // Asks the window manager to activate that window of another program, as a pager would; our own activation
    // is not given up first.
    virtual void activateOther(quint32 window) = 0;
    // Asks the window manager to put that window of ours directly below the sibling, or at the bottom without one.
    virtual void restackBelow(quint32 ours, std::optional<quint32> sibling) = 0;
};

}
