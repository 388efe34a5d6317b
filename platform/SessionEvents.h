// Word from the desktop session that the screen came back to the user: unlocked after the screen saver, or this
// login session made the active one again after a switch of users. The overlay window renews itself on both.
#pragma once

#include "platform/WindowSystem.h"

#include <functional>
#include <memory>

namespace vantle::platform {

class SessionEvents {
public:
    using Subscription = WindowSystem::Subscription;

    virtual ~SessionEvents() = default;
    // Runs the handler on the GUI thread each time the screen is unlocked, until the subscription goes.
    virtual std::unique_ptr<Subscription> onScreenUnlocked(std::function<void()> handler) = 0;
    // Runs the handler each time this login session becomes the active one again.
    virtual std::unique_ptr<Subscription> onSessionActivated(std::function<void()> handler) = 0;
};

}
