// Each event runs the handlers registered at that moment, as the session bus would deliver it.
#include "platform/ManualSessionEvents.h"

namespace vantle::platform {

std::unique_ptr<SessionEvents::Subscription> ManualSessionEvents::onScreenUnlocked(std::function<void()> handler)
{
    return unlocked.add(std::move(handler));
}

std::unique_ptr<SessionEvents::Subscription> ManualSessionEvents::onSessionActivated(std::function<void()> handler)
{
    return activated.add(std::move(handler));
}

void ManualSessionEvents::unlockScreen()
{
    unlocked.runAll();
}

void ManualSessionEvents::activateSession()
{
    activated.runAll();
}

}
