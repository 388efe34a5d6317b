// The test double of the event sounds: loads succeed or fail as the test says, and every load, play and stop is
// recorded.
#pragma once

#include "platform/EventSound.h"

#include <QStringList>
#include <mutex>

namespace vantle::platform {

class ManualEventSound final : public EventSound {
public:
    bool load(const QString &eventId) override;
    bool eventSoundsEnabled() const override { return enabled; }
    void play(const QString &eventId) override;
    void stop() override;

    void setLoadSucceeds(bool succeeds) { loadSucceeds = succeeds; }
    void setEventSoundsEnabled(bool on) { enabled = on; }

    // "load ID", "play ID" and "stop", in order.
    QStringList calls() const;
    int loadCount() const;

private:
    mutable std::mutex mutex;
    QStringList recorded;
    bool loadSucceeds = true;
    bool enabled = true;
    bool loaded = false;
};

}
