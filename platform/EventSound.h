// The desktop's event sounds, named by their freedesktop sound-theme ids ("camera-shutter").
#pragma once

#include <QString>

namespace vantle::platform {

class EventSound {
public:
    virtual ~EventSound() = default;
    // Opens the sound system and caches the event's sound; false when no sound server answers. Blocking:
    // meant for a utility thread. Callable again after a failure.
    virtual bool load(const QString &eventId) = 0;
    // Whether the desktop wants event sounds played; true where it does not say. Main thread.
    virtual bool eventSoundsEnabled() const = 0;
    // Starts the sound and returns at once; silent when nothing is loaded.
    virtual void play(const QString &eventId) = 0;
    // Cuts off a sound of ours still playing.
    virtual void stop() = 0;
};

}
