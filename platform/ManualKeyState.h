// The test double of the key state: keys are down exactly while the test says so.
#pragma once

#include "platform/KeyState.h"

#include <set>

namespace vantle::platform {

class ManualKeyState final : public KeyState {
public:
    bool isKeyDown(quint32 virtualKey) const override { return down.contains(virtualKey); }

    void setKeyDown(quint32 virtualKey, bool isDown)
    {
        if (isDown)
            down.insert(virtualKey);
        else
            down.erase(virtualKey);
    }

private:
    std::set<quint32> down;
};

}
