// The desktop's active window as the EWMH window manager publishes it in _NET_ACTIVE_WINDOW on the root: which
// window of another program is active now, word each time one becomes active, and the pager requests that give
// it the focus back (_NET_ACTIVE_WINDOW with source 2) and put our windows behind it (_NET_RESTACK_WINDOW).
#pragma once

#include "platform/HandlerList.h"
#include "platform/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QtGlobal>

#include <array>

#include <xcb/xcb.h>

namespace vantle::platform {

class X11ActiveWindow final : public QAbstractNativeEventFilter {
public:
    // Create it on the GUI thread after the QGuiApplication; without an X11 connection it knows nothing.
    X11ActiveWindow();
    ~X11ActiveWindow() override;

    std::optional<WindowSystem::OtherWindow> activeOtherWindow();
    std::unique_ptr<WindowSystem::Subscription> onOtherActivated(std::function<void(const WindowSystem::OtherWindow &)> handler);
    void activateOther(quint32 window);
    void restackBelow(quint32 ours, std::optional<quint32> sibling);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::optional<WindowSystem::OtherWindow> describe(xcb_window_t window);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5> &data);

    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t netRestackWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    HandlerList handlers;
    std::optional<WindowSystem::OtherWindow> lastActivated;
    xcb_window_t lastSeen = 0;
};

}
