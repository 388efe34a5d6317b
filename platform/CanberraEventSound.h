// Event sounds through libcanberra, which plays the freedesktop sound theme on the desktop's sound server; the
// desktop's wish comes from the XSETTINGS value Net/EnableEventSounds. Without a sound server libcanberra plays
// through ALSA, which writes several lines to standard error for every sound when there is no sound card (a
// normal desktop without audio): those go to the log instead, the first one alone.
#pragma once

#include "platform/EventSound.h"

#include <mutex>

struct ca_context;

namespace vantle::platform {

class Log;

class CanberraEventSound final : public EventSound {
public:
    // The log takes the first error of the sound device; it must outlive the sound. Without one those errors
    // are dropped.
    explicit CanberraEventSound(Log *log = nullptr);
    ~CanberraEventSound() override;

    bool load(const QString &eventId) override;
    bool eventSoundsEnabled() const override;
    void play(const QString &eventId) override;
    void stop() override;

private:
    mutable std::mutex mutex;
    ca_context *context = nullptr;
    Log *deviceLog = nullptr;
};

}
