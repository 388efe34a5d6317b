// The test double of the desktop's shortcuts: the test lists them.
#pragma once

#include "platform/SystemShortcuts.h"

namespace vantle::platform {

class MemorySystemShortcuts final : public SystemShortcuts {
public:
    explicit MemorySystemShortcuts(std::vector<SystemShortcut> list = {})
        : list(std::move(list))
    {
    }

    std::vector<SystemShortcut> shortcuts() override { return list; }
    void setShortcuts(std::vector<SystemShortcut> shortcuts) { list = std::move(shortcuts); }

private:
    std::vector<SystemShortcut> list;
};

}
