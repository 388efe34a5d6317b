// The window system double: plain state the test sets and reads.
#include "platform/ManualWindowSystem.h"

#include <utility>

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
    focusGoneUnheard = false;
    // Worked out before active is overwritten: only the step from active to inactive runs the
    // handlers, and repeating false runs none.
    const bool resigned = active && !newActive;
    active = newActive;
    if (!resigned)
        return;
    // The new state is already in place, so a handler that asks isActive() gets false.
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

QMargins ManualWindowSystem::frameExtents(QWindow *window)
{
    // Runs before extents is read, so an answer that calls setFrameExtents() changes the value
    // this very call returns.
    if (extentsAnswer)
        extentsAnswer(window);
    return extents;
}

void ManualWindowSystem::setFrameExtentsAnswer(std::function<void(QWindow *)> answer)
{
    extentsAnswer = std::move(answer);
}

void ManualWindowSystem::setFrameExtents(QMargins newExtents)
{
    extents = newExtents;
}

std::optional<WindowSystem::OtherWindow> ManualWindowSystem::activeOtherWindow()
{
    // The other window is named while we are inactive, or while the focus has gone unheard. After
    // setActive(true) it is kept but not reported, and a later setActive(false) brings it back.
    return active && !focusGoneUnheard ? std::nullopt : activeOther;
}

std::unique_ptr<WindowSystem::Subscription>
ManualWindowSystem::onOtherActivated(std::function<void(const OtherWindow &)> handler)
{
    // The handler list passes no argument, so the wrapper reads activeOther at the moment it runs.
    // It must therefore be set before otherHandlers.runAll(), and the wrapper relies on this
    // double still existing.
    return otherHandlers.add([this, handler = std::move(handler)] { handler(*activeOther); });
}

void ManualWindowSystem::activateOther(quint32 window)
{
    managerRequests.push_back(QStringLiteral("activate %1").arg(window));
}

void ManualWindowSystem::restackBelow(quint32 ours, std::optional<quint32> sibling)
{
    managerRequests.push_back(sibling ? QStringLiteral("restack %1 below %2").arg(ours).arg(*sibling)
                                      : QStringLiteral("restack %1 to bottom").arg(ours));
}

bool ManualWindowSystem::drawDirectly(QWindow *window, const QPoint &at, const QImage &image, const QRegion &part)
{
    // A copy of its own: the caller goes on drawing into the image it lent.
    drawings.push_back({window, at, image.copy(), part});
    return drawsDirectly;
}

void ManualWindowSystem::giveFocusAwayUnheard(const OtherWindow &window)
{
    activeOther = window;
    focusGoneUnheard = true;
}

void ManualWindowSystem::dropFocus()
{
    // Going through setActive() runs the resign handlers if we were active, and also ends an
    // unheard loss of focus.
    setActive(false);
    activeOther.reset();
}

void ManualWindowSystem::activateOtherProgram(const OtherWindow &window)
{
    // Set first, so that a resign handler asking for the active other window already sees the one
    // that took the focus. After giveFocusAwayUnheard() the application still counts as active, so
    // this call delivers the resignation that was held back.
    activeOther = window;
    if (active)
        setActive(false);
    otherHandlers.runAll();
}

}
