// The load runs on the utility pool and reports back through the main queue, where the state lives; a report
// arriving after the object went away finds no state and is dropped.
#include "ShutterSound.h"

#include "platform/EventSound.h"
#include "platform/TaskDispatcher.h"

struct ShutterSound::State {
    bool loaded = false;
    bool loading = false;
};

namespace {

ShutterSound *installed = nullptr;

}

ShutterSound::ShutterSound(vantle::platform::EventSound &sound, vantle::platform::TaskDispatcher &dispatcher)
    : sound(sound)
    , dispatcher(dispatcher)
    , state(std::make_shared<State>())
{
}

ShutterSound::~ShutterSound()
{
    if (installed == this)
        installed = nullptr;
}

void ShutterSound::play(AppSettings::ShutterSoundMode mode)
{
    if (mode == AppSettings::ShutterSoundMode::Off)
        return;
    if (!state->loaded) {
        preload();
        return;
    }
    const QString id = QString::fromLatin1(eventId);
    if (mode == AppSettings::ShutterSoundMode::Always) {
        sound.stop();
        sound.play(id);
    } else if (sound.eventSoundsEnabled()) {
        sound.play(id);
    }
}

void ShutterSound::preload()
{
    if (!state->loaded && !state->loading)
        startLoad();
}

bool ShutterSound::isLoaded() const
{
    return state->loaded;
}

bool ShutterSound::isLoading() const
{
    return state->loading;
}

void ShutterSound::startLoad()
{
    state->loading = true;
    dispatcher.runOnUtility([&sound = sound, &dispatcher = dispatcher, weak = std::weak_ptr<State>(state)] {
        const bool loaded = sound.load(QString::fromLatin1(eventId));
        dispatcher.postToMain([weak, loaded] {
            if (const auto state = weak.lock()) {
                state->loading = false;
                state->loaded = loaded;
            }
        });
    });
}

void installShutterSound(ShutterSound *shutterSound)
{
    installed = shutterSound;
}

void playShutterSound(AppSettings::ShutterSoundMode mode)
{
    if (installed)
        installed->play(mode);
}

void preloadShutterSound()
{
    if (installed)
        installed->preload();
}
