// Event sounds through libcanberra, which plays the freedesktop sound theme on the desktop's sound server; the
// desktop's wish comes from the XSETTINGS value Net/EnableEventSounds.
#pragma once

#include "platform/EventSound.h"

#include <mutex>

struct ca_context;

namespace vantle::platform {

class CanberraEventSound final : public EventSound {
public:
    CanberraEventSound() = default;
    ~CanberraEventSound() override;

    bool load(const QString &eventId) override;
    bool eventSoundsEnabled() const override;
    void play(const QString &eventId) override;
    void stop() override;

private:
    mutable std::mutex mutex;
    ca_context *context = nullptr;
};

}
