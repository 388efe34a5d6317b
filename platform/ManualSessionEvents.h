// The test double of the session's events: the test unlocks the screen or switches back to the session.
#pragma once

#include "platform/HandlerList.h"
#include "platform/SessionEvents.h"

namespace vantle::platform {

class ManualSessionEvents final : public SessionEvents {
public:
    std::unique_ptr<Subscription> onScreenUnlocked(std::function<void()> handler) override;
    std::unique_ptr<Subscription> onSessionActivated(std::function<void()> handler) override;

    void unlockScreen();
    void activateSession();

private:
    HandlerList unlocked;
    HandlerList activated;
};

}
