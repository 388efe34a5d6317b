// The test double of the window system: the test says whether the application is active, and the double
// records what was asked of it.
#pragma once

#include "platform/HandlerList.h"
#include "platform/WindowSystem.h"

#include <QImage>

#include <functional>
#include <vector>

namespace vantle::platform {

class ManualWindowSystem final : public WindowSystem {
public:
    ActivationPolicy activationPolicy() const override;
    void setActivationPolicy(ActivationPolicy policy) override;
    bool isActive() const override;
    // Makes the application active, as the window manager would.
    void activate() override;
    std::unique_ptr<Subscription> onResignActive(std::function<void()> handler) override;
    bool hasCompositor() const override;
    QMargins frameExtents(QWindow *window) override;
    void moveToCurrentDesktop(QWindow *) override { ++desktopMoves; }
    std::optional<OtherWindow> activeOtherWindow() override;
    std::unique_ptr<Subscription> onOtherActivated(std::function<void(const OtherWindow &)> handler) override;
    void activateOther(quint32 window) override;
    void restackBelow(quint32 ours, std::optional<quint32> sibling) override;
    // Keeps what it was asked to draw; draws (returns true) only when told it can.
    bool drawDirectly(QWindow *window, const QPoint &at, const QImage &image, const QRegion &part) override;

    struct DirectDrawing {
        QWindow *window = nullptr;
        QPoint at;
        QImage image;
        QRegion part;
    };
    void setDrawsDirectly(bool can) { drawsDirectly = can; }
    const std::vector<DirectDrawing> &directDrawings() const { return drawings; }

    // Sets the active state as another program taking or giving focus would; going inactive runs the
    // resign handlers registered at that moment.
    void setActive(bool active);
    void setCompositor(bool present);
    // What frameExtents reports for every window.
    void setFrameExtents(QMargins extents);
    // Runs each time frameExtents is asked, as the window manager's answer to the request would.
    void setFrameExtentsAnswer(std::function<void(QWindow *)> answer);

    // Another program's window becomes active (we resign first when we were active) and the handlers run.
    void activateOtherProgram(const OtherWindow &window);
    // The window manager has given the focus to another program's window and names it active, but the
    // application has not heard yet: it still counts itself active and no handler has run.
    void giveFocusAwayUnheard(const OtherWindow &window);
    // No window is active: the moment after our own override-redirect window let go of the focus, before the
    // window manager gives it to another.
    void dropFocus();
    // What was asked of the manager, in order: "activate W", "restack W below S" or "restack W to bottom".
    const std::vector<QString> &requests() const { return managerRequests; }

    int activationCount() const;
    int resignHandlerCount() const;
    int desktopMoveCount() const { return desktopMoves; }
    // Every policy set, in order, also when it equals the one in effect.
    const std::vector<ActivationPolicy> &policyChanges() const;

private:
    HandlerList resignHandlers;
    ActivationPolicy policy = ActivationPolicy::Accessory;
    bool active = false;
    bool compositor = false;
    QMargins extents;
    std::function<void(QWindow *)> extentsAnswer;
    int activations = 0;
    int desktopMoves = 0;
    std::vector<ActivationPolicy> changes;
    HandlerList otherHandlers;
    std::optional<OtherWindow> activeOther;
    bool focusGoneUnheard = false;
    std::vector<QString> managerRequests;
    bool drawsDirectly = false;
    std::vector<DirectDrawing> drawings;
};

}
