// Handlers registered through subscriptions: destroying a subscription removes its handler, also while the list
// runs, and a subscription that outlives the list is harmless.
#pragma once

#include "platform/WindowSystem.h"

#include <functional>
#include <memory>

namespace vantle::platform {

class HandlerList {
public:
    HandlerList();
    ~HandlerList();

    std::unique_ptr<WindowSystem::Subscription> add(std::function<void()> handler);
    // Runs the handlers registered now, in the order they were added, skipping any removed on the way.
    void runAll();
    int size() const;

    struct Table;

private:
    std::shared_ptr<Table> table;
};

}
