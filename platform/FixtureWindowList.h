// The test double of the window list: the test sets the windows the desktop shows and counts the reads.
#pragma once

#include "platform/WindowList.h"

namespace vantle::platform {

class FixtureWindowList final : public WindowList {
public:
    std::vector<ListedWindow> onScreenWindows() override;
    // The windows set, front first (the reverse of their order in setWindows).
    std::vector<ListedWindow> stackedClients() override;
    std::optional<quint32> currentDesktop() override { return desktop; }
    void setCurrentDesktop(std::optional<quint32> current) { desktop = current; }

    void setWindows(std::vector<ListedWindow> windows);
    void add(ListedWindow window);
    void remove(quint32 number);
    int readCount() const;

private:
    std::vector<ListedWindow> shown;
    int reads = 0;
    std::optional<quint32> desktop;
};

}
