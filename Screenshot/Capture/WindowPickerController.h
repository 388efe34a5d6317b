// One pass of the window picker: shows the picker over the frozen screen in the shared overlay window and
// reports once which window the user chose, or nothing, with flags that tell a cancel from a dialog that came
// up (yieldedToAlert) and from an overlay that never came on screen or could not be built (aborted). It shares
// the region selection's watchdog and dialog watch, but logs nothing when it presents or resolves and leaves
// the pointer alone. A new controller serves every freeze of the screen.
#pragma once

#include "CaptureService.h"
#include "OverlayPassGuard.h"
#include "RegionSelectWindow.h"
#include "SystemDialogs.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace vantle::platform {
class Clock;
}

class WindowPickerController final : public QObject {
public:
    using Request = CaptureService::PickerRequest;
    using Result = CaptureService::PickerResult;
    using Completion = std::function<void(Result)>;

    struct Services {
        vantle::platform::Clock &clock;
        SystemDialogs &dialogs;
        // Whether a window is on screen; its exposure unless a test decides.
        std::function<bool(const RegionSelectWindow *)> isOnScreen;
    };

    WindowPickerController(Services services, Request request);
    ~WindowPickerController() override;

    // Call once. The completion runs exactly once: at once when a dialog already covers the monitor or the
    // backdrop is no image, else when the pass ends. The controller may be destroyed from inside it.
    void present(Completion completion);
    // Ends the pass with the chosen window or nothing; later calls are ignored.
    void resolve(std::optional<PickableWindow> window);

    bool yieldedToAlert() const { return guard.yieldedToAlert(); }
    bool aborted() const { return guard.aborted() || unshowable; }
    double overlayMs() const { return buildMs; }
    RegionSelectWindow *window() const { return shownWindow; }

    // The capture service's picker: one controller a pass, deleted once it has answered.
    static CaptureService::WindowPicker picker(vantle::platform::Clock &clock, SystemDialogs &dialogs,
                                               std::function<bool(const RegionSelectWindow *)> isOnScreen = {});

private:
    void showOverlay();
    void rebuildOverlay();
    bool windowOnScreen() const;
    Result result(std::optional<PickableWindow> window) const;

    Services services;
    Request request;
    Completion completion;
    OverlayPassGuard guard;
    QPointer<RegionSelectWindow> shownWindow;
    double buildMs = 0;
    bool unshowable = false;
};
