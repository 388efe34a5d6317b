// The test double of the screen permission: access is what the test sets.
#pragma once

#include "platform/ScreenPermission.h"

namespace vantle::platform {

class ManualScreenPermission final : public ScreenPermission {
public:
    bool hasAccess() const override { return access; }
    void setAccess(bool granted) { access = granted; }

private:
    bool access = true;
};

}
