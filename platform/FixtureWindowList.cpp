// The fixture's windows are handed out as they were set.
#include "platform/FixtureWindowList.h"

#include <algorithm>

namespace vantle::platform {

std::vector<ListedWindow> FixtureWindowList::onScreenWindows()
{
    ++reads;
    return shown;
}

std::vector<ListedWindow> FixtureWindowList::stackedClients()
{
    ++reads;
    return std::vector<ListedWindow>(shown.rbegin(), shown.rend());
}

void FixtureWindowList::setWindows(std::vector<ListedWindow> windows)
{
    shown = std::move(windows);
}

void FixtureWindowList::add(ListedWindow window)
{
    shown.push_back(std::move(window));
}

void FixtureWindowList::remove(quint32 number)
{
    std::erase_if(shown, [number](const ListedWindow &window) { return window.number == number; });
}

int FixtureWindowList::readCount() const
{
    return reads;
}

}
