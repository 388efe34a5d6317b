// The window list of an X11 desktop: walks the root's children, finds the client inside each window-manager
// frame by its WM_STATE, keeps override-redirect windows as they are, and reads the properties of all of them
// in pipelined batches, one round trip a step however many windows there are.
#pragma once

#include "platform/WindowList.h"

#include <QHash>
#include <xcb/xcb.h>

namespace vantle::platform {

class X11WindowList final : public WindowList {
public:
    // Lists the windows of Qt's own X connection (none without one).
    X11WindowList();
    // Lists the windows of the given connection, which must outlive the list.
    explicit X11WindowList(xcb_connection_t *connection);

    std::vector<ListedWindow> onScreenWindows() override;
    std::vector<ListedWindow> stackedClients() override;
    std::optional<quint32> currentDesktop() override;

private:
    struct Candidate {
        xcb_window_t window;
        bool overrideRedirect;
    };

    bool internAtoms();
    std::vector<Candidate> findClients(const std::vector<xcb_window_t> &topLevels);
    std::vector<ListedWindow> describe(const std::vector<Candidate> &clients);
    QStringList atomNames(const std::vector<xcb_atom_t> &atoms);
    std::vector<quint32> rootCardinals(xcb_atom_t property, xcb_atom_t type, uint32_t maximum);

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t netWmDesktop = XCB_ATOM_NONE;
    xcb_atom_t netClientListStacking = XCB_ATOM_NONE;
    xcb_atom_t netCurrentDesktop = XCB_ATOM_NONE;
    QHash<xcb_atom_t, QString> names;
};

}
