// Whether this application may read the screen. X11 lets every client read it; the interface is here so a test
// double, or a later portal-based backend, can say otherwise.
#pragma once

namespace vantle::platform {

class ScreenPermission {
public:
    virtual ~ScreenPermission() = default;
    // Asks without prompting the user.
    virtual bool hasAccess() const = 0;
    // Asks for access, which may show the user a prompt; true when access is there now.
    virtual bool request() { return hasAccess(); }
};

}
