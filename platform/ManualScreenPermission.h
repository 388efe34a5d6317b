// The test double of the screen permission: access is what the test sets, and a request answers as scripted
// (never asked, denied, granted by the prompt, granted later by the test, withdrawn by the test).
#pragma once

#include "platform/ScreenPermission.h"

namespace vantle::platform {

class ManualScreenPermission final : public ScreenPermission {
public:
    bool hasAccess() const override { return access; }
    // Counts the request; grants access when told to, then answers as hasAccess().
    bool request() override
    {
        ++requests;
        if (grantOnRequest)
            access = true;
        return access;
    }

    void setAccess(bool granted) { access = granted; }
    // Whether the next requests grant access at once (the user allows it in the prompt).
    void setGrantOnRequest(bool grants) { grantOnRequest = grants; }
    int requestCount() const { return requests; }

private:
    bool access = true;
    bool grantOnRequest = false;
    int requests = 0;
};

}
