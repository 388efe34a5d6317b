// The camera-shutter sound of a capture, played as the preference says: "system" as a desktop event sound that
// stays silent when the desktop turned event sounds off, "always" regardless, "off" never. The sound loads once
// on the utility pool; a request while it loads, or after a load found no sound server, is silent (the latter
// starts a new load).
#pragma once

#include "AppSettings.h"

#include <memory>

namespace vantle::platform {
class EventSound;
class TaskDispatcher;
}

class ShutterSound {
public:
    static constexpr const char *eventId = "camera-shutter";

    ShutterSound(vantle::platform::EventSound &sound, vantle::platform::TaskDispatcher &dispatcher);
    ~ShutterSound();
    ShutterSound(const ShutterSound &) = delete;
    ShutterSound &operator=(const ShutterSound &) = delete;

    // Returns at once. Main thread, as is all the state.
    void play(AppSettings::ShutterSoundMode mode);
    // Starts the load unless the sound is loaded or loading.
    void preload();

    bool isLoaded() const;
    bool isLoading() const;

    struct State;

private:
    void startLoad();

    vantle::platform::EventSound &sound;
    vantle::platform::TaskDispatcher &dispatcher;
    std::shared_ptr<State> state;
};

// The process's shutter sound for the free functions below; nullptr (the default) makes them do nothing.
void installShutterSound(ShutterSound *shutterSound);
void playShutterSound(AppSettings::ShutterSoundMode mode);
void preloadShutterSound();
