// A restore counts only when something was hidden, as a real restore does nothing otherwise.
#include "platform/ManualOwnWindowHider.h"

namespace vantle::platform {

int ManualOwnWindowHider::hide(const QRect &nativeArea)
{
    areas.append(nativeArea);
    hiding = windows > 0;
    return windows;
}

void ManualOwnWindowHider::restore()
{
    if (!hiding)
        return;
    hiding = false;
    ++restores;
}

}
