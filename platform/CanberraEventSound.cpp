// One context for the process, opened by the first load that finds a sound server; a failed open leaves none,
// so the next load tries again. Plays carry one id, so a stop cuts off exactly our own sounds.
#include "platform/CanberraEventSound.h"

#include "platform/XSettings.h"

#include <canberra.h>

namespace vantle::platform {

namespace {

constexpr uint32_t playId = 1;

}

CanberraEventSound::~CanberraEventSound()
{
    const std::lock_guard lock(mutex);
    if (context)
        ca_context_destroy(context);
}

bool CanberraEventSound::load(const QString &eventId)
{
    const std::lock_guard lock(mutex);
    if (!context) {
        ca_context *made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return false;
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Vantle Screenshot", CA_PROP_APPLICATION_ID,
                                "software.vantleworks.screenshot", nullptr);
        if (ca_context_open(made) != CA_SUCCESS) {
            ca_context_destroy(made);
            return false;
        }
        context = made;
    }
    // Some backends cannot cache; the sound then loads when it first plays.
    ca_context_cache(context, CA_PROP_EVENT_ID, eventId.toUtf8().constData(), nullptr);
    return true;
}

bool CanberraEventSound::eventSoundsEnabled() const
{
    const auto enabled = XSettings::integer(XSettings::read(), QStringLiteral("Net/EnableEventSounds"));
    return !enabled || *enabled != 0;
}

void CanberraEventSound::play(const QString &eventId)
{
    const std::lock_guard lock(mutex);
    if (context)
        ca_context_play(context, playId, CA_PROP_EVENT_ID, eventId.toUtf8().constData(), nullptr);
}

void CanberraEventSound::stop()
{
    const std::lock_guard lock(mutex);
    if (context)
        ca_context_cancel(context, playId);
}

}
