// Servers repeat a held key in one of two ways: presses without releases when the client asked for detectable
// auto-repeat, or a release and a press with the same time stamp otherwise. Both are recognised here.
#include "platform/X11KeyPressFilter.h"

#include <xcb/xcb.h>

namespace vantle::platform {

quint16 X11KeyPressFilter::cleanModifiers(quint16 state) const
{
    return static_cast<quint16>(state & 0xff & ~(XCB_MOD_MASK_LOCK | numLockMask));
}

std::optional<X11KeyPressFilter::Press> X11KeyPressFilter::press(quint8 keycode, quint16 state, quint32 time)
{
    const bool pairedWithRelease = lastRelease && lastRelease->keycode == keycode && lastRelease->time == time;
    const auto previous = held.find(keycode);
    const bool stillHeld = previous != held.end() && time - previous->second <= repeatGapMilliseconds;
    held[keycode] = time;
    lastRelease.reset();
    if (pairedWithRelease || stillHeld)
        return std::nullopt;
    return Press{keycode, cleanModifiers(state)};
}

void X11KeyPressFilter::release(quint8 keycode, quint32 time)
{
    held.erase(keycode);
    lastRelease = Released{keycode, time};
}

}
