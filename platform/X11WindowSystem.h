// The window system of an X11 desktop: the taskbar policy as _NET_WM_STATE_SKIP_TASKBAR on our windows, the
// active state from the focus the window manager gives us, activation through Qt's _NET_ACTIVE_WINDOW request.
#pragma once

#include "platform/HandlerList.h"
#include "platform/WindowSystem.h"

#include <QObject>

class QWindow;

namespace vantle::platform {

class X11ActiveWindow;

class X11WindowSystem final : public QObject, public WindowSystem {
    Q_OBJECT

public:
    // Create it on the GUI thread after the QGuiApplication; it watches every window the application shows.
    explicit X11WindowSystem(QObject *parent = nullptr);
    ~X11WindowSystem() override;

    ActivationPolicy activationPolicy() const override;
    void setActivationPolicy(ActivationPolicy policy) override;
    bool isActive() const override;
    void activate() override;
    std::unique_ptr<Subscription> onResignActive(std::function<void()> handler) override;
    bool hasCompositor() const override;
    QMargins frameExtents(QWindow *window) override;
    // PutImage requests over Qt's own connection, so they reach the server before anything Qt sends after.
    bool drawDirectly(QWindow *window, const QPoint &at, const QImage &image, const QRegion &part) override;
    // A _NET_WM_DESKTOP request with the root's _NET_CURRENT_DESKTOP.
    void moveToCurrentDesktop(QWindow *window) override;
    std::optional<OtherWindow> activeOtherWindow() override;
    std::unique_ptr<Subscription> onOtherActivated(std::function<void(const OtherWindow &)> handler) override;
    void activateOther(quint32 window) override;
    void restackBelow(quint32 ours, std::optional<quint32> sibling) override;

    // Windows the taskbar can list: ordinary windows and dialogs, not menus, tooltips or splash screens.
    static bool isTaskbarWindow(const QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applicationStateChanged(Qt::ApplicationState state);
    void writeStateBeforeMapping(QWindow *window) const;
    void requestStateChange(QWindow *window) const;
    void requestFrameExtents(QWindow *window) const;

    HandlerList resignHandlers;
    ActivationPolicy policy = ActivationPolicy::Regular;
    bool wasActive = false;
    std::unique_ptr<X11ActiveWindow> activeWindow;
};

}
