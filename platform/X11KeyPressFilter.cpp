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
    const bool pairedWithRelease = lastRelease && lastRelease->keycode == keycode && lastRelease->time == time
        && time - lastRelease->firstPress >= shortestRepeatDelayMilliseconds;
    const auto previous = held.find(keycode);
    const bool stillHeld = previous != held.end() && time - previous->second.latest <= repeatGapMilliseconds;
    const bool repeat = pairedWithRelease || stillHeld;
    const quint32 firstPress =
        pairedWithRelease ? lastRelease->firstPress : stillHeld ? previous->second.firstPress : time;
    held[keycode] = Held{firstPress, time};
    lastRelease.reset();
    if (repeat)
        return std::nullopt;
    return Press{keycode, cleanModifiers(state)};
}

void X11KeyPressFilter::release(quint8 keycode, quint32 time)
{
    const auto found = held.find(keycode);
    const quint32 firstPress = found != held.end() ? found->second.firstPress : time;
    held.erase(keycode);
    lastRelease = Released{keycode, time, firstPress};
}

}
