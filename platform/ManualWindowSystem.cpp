// The window system double: plain state the test sets and reads.
#include "platform/ManualWindowSystem.h"

namespace vantle::platform {

ActivationPolicy ManualWindowSystem::activationPolicy() const
{
    return policy;
}

void ManualWindowSystem::setActivationPolicy(ActivationPolicy newPolicy)
{
    policy = newPolicy;
    changes.push_back(newPolicy);
}

bool ManualWindowSystem::isActive() const
{
    return active;
}

void ManualWindowSystem::activate()
{
    ++activations;
    active = true;
}

std::unique_ptr<WindowSystem::Subscription> ManualWindowSystem::onResignActive(std::function<void()> handler)
{
    return resignHandlers.add(std::move(handler));
}

bool ManualWindowSystem::hasCompositor() const
{
    return compositor;
}

void ManualWindowSystem::setActive(bool newActive)
{
    const bool resigned = active && !newActive;
    active = newActive;
    if (!resigned)
        return;
    resignHandlers.runAll();
}

void ManualWindowSystem::setCompositor(bool present)
{
    compositor = present;
}

int ManualWindowSystem::activationCount() const
{
    return activations;
}

int ManualWindowSystem::resignHandlerCount() const
{
    return resignHandlers.size();
}

const std::vector<ActivationPolicy> &ManualWindowSystem::policyChanges() const
{
    return changes;
}

QMargins ManualWindowSystem::frameExtents(QWindow *)
{
    return extents;
}

void ManualWindowSystem::setFrameExtents(QMargins newExtents)
{
    extents = newExtents;
}

}
