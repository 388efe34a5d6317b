// One pass of the region selection: shows the frozen screen in the shared overlay window, hides the pointer
// while the pass is open, and reports once through its completion the rectangle the user dragged (image
// pixels) or nothing. The flags then tell a cancel from a dialog that came up (yieldedToAlert) and from an
// overlay that never came on screen (aborted). A new controller serves every freeze of the screen.
#pragma once

#include "CapturedImage.h"
#include "OverlayPassGuard.h"
#include "RegionSelectWindow.h"
#include "SystemDialogs.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace vantle::platform {
class Clock;
class CursorVisibility;
}

class RegionSelectController final : public QObject {
public:
    using Completion = std::function<void(std::optional<QRect>)>;

    struct Services {
        vantle::platform::Clock &clock;
        vantle::platform::CursorVisibility &cursor;
        SystemDialogs &dialogs;
        // Whether a window is on screen; its exposure unless a test decides.
        std::function<bool(const RegionSelectWindow *)> isOnScreen;
    };

    // The monitor is the frozen one's frame in logical pixels; the baseline holds the dialogs that were up
    // when the capture began.
    RegionSelectController(Services services, CapturedImage frozen, QRect monitor, WindowBaseline alertBaseline);
    ~RegionSelectController() override;

    // Call once. The completion runs exactly once: at once when a dialog already covers the monitor, else when
    // the pass ends. The controller may be destroyed from inside the completion.
    void present(Completion completion);
    // Ends the pass; the only way it ends. Later calls are logged and ignored.
    void resolve(std::optional<QRect> rectangle);

    bool yieldedToAlert() const { return guard.yieldedToAlert(); }
    bool aborted() const { return guard.aborted(); }
    // Milliseconds spent taking the window and making the view.
    double overlayMs() const { return buildMs; }
    RegionSelectWindow *window() const { return shownWindow; }

    static QString visibilityDescription(const RegionSelectWindow *window);
    static QString resultDescription(const QRect &rectangle);

private:
    void showOverlay();
    void rebuildOverlay();
    bool windowOnScreen() const;

    Services services;
    CapturedImage frozen;
    QRect monitor;
    WindowBaseline alertBaseline;
    Completion completion;
    OverlayPassGuard guard;
    QPointer<RegionSelectWindow> shownWindow;
    double buildMs = 0;
};
