// The windows other programs show on the desktop, as the system-dialog detector needs them: one entry a
// viewable top-level (a client inside its window-manager frame, or an override-redirect window), bottom to top.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vantle::platform {

struct ListedWindow {
    // The X window id.
    quint32 number = 0;
    // _NET_WM_PID; missing when the program did not set it.
    std::optional<qint64> processId;
    // The class part of WM_CLASS; missing when the property is absent.
    std::optional<QString> windowClass;
    // _NET_WM_WINDOW_TYPE and _NET_WM_STATE as atom names, in the property's order.
    QStringList types;
    QStringList states;
    // Root coordinates; missing when the geometry could not be read.
    std::optional<QRect> bounds;
    bool overrideRedirect = false;
    // The client's bounds grown by _NET_FRAME_EXTENTS (the bounds alone without extents): what the screen
    // shows of the window, decorations included.
    std::optional<QRect> frame;
    // _NET_WM_DESKTOP; stickyDesktop means every desktop; missing when the program or manager set none.
    std::optional<quint32> desktop;

    static constexpr quint32 stickyDesktop = 0xFFFFFFFFu;
};

class WindowList {
public:
    virtual ~WindowList() = default;
    // The windows viewable now; empty when the list cannot be read.
    virtual std::vector<ListedWindow> onScreenWindows() = 0;
    // The managed clients of the window manager's _NET_CLIENT_LIST_STACKING, front first, the ones not
    // viewable left out; empty when the manager publishes no list.
    virtual std::vector<ListedWindow> stackedClients() = 0;
    // _NET_CURRENT_DESKTOP; missing when the manager publishes none.
    virtual std::optional<quint32> currentDesktop() = 0;
};

}
