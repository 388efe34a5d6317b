// The area capture from request to published crop, as a state machine on the clock: the guard against a second
// capture, the monitor under the pointer, the freeze, the region selection, the wait while a dialog of another
// program covers the monitor (checked at once and every 0.2 s for up to 120 s, then 0.3 s more and a second
// freeze), the crop and the finish. The capture service owns one and lends it its state and its grab.
#pragma once

#include "CaptureService.h"
#include "CapturedImage.h"
#include "RegionSelectController.h"
#include "SystemDialogs.h"

#include "platform/Clock.h"
#include "platform/Monitor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantle::platform {
class CursorVisibility;
}

class AreaCapture {
public:
    // A frozen monitor, or the grab's error text and whether it means missing permission.
    struct Freeze {
        std::optional<CapturedImage> image;
        QString error;
        bool permissionDenied = false;
    };

    // What the capture service lends: its published state, its grab, crop, sound and finish.
    struct Service {
        std::function<bool()> isCapturing;
        std::function<void()> startCapturing;
        std::function<QString()> status;
        std::function<void(const QString &)> setStatus;
        // Notes a missing screen permission before the capture goes on.
        std::function<void()> preflight;
        // The monitor under the pointer, else the primary one; none without a monitor.
        std::function<std::optional<vantle::platform::Monitor>()> captureMonitor;
        std::function<Freeze(const vantle::platform::Monitor &monitor)> freeze;
        // Makes memory ready for a crop of the frozen picture while the user selects; optional.
        std::function<void(const CapturedImage &frozen)> prepareCrop;
        std::function<std::optional<CapturedImage>(const CapturedImage &frozen, const QRect &rectangle)> crop;
        std::function<void()> playShutterSound;
        // Clears the capturing flag, sets the status and publishes the picture when there is one.
        std::function<CaptureService::Outcome(const QString &status, std::optional<CapturedImage> image, bool failed,
                                              bool permissionDenied)>
            finish;
    };

    using Outcome = CaptureService::Outcome;
    using Completion = std::function<void(Outcome)>;
    using WaitCompletion = std::function<void(std::optional<Outcome>)>;

    static constexpr std::chrono::milliseconds dialogWaitLimit{120000};
    static constexpr std::chrono::milliseconds dialogCheckInterval{200};
    static constexpr std::chrono::milliseconds dialogGonePause{300};

    AreaCapture(vantle::platform::Clock &clock, vantle::platform::CursorVisibility &cursor, SystemDialogs &dialogs,
                Service service);
    ~AreaCapture();

    // Runs one capture; the completion runs once, at once for busy. The trigger is a precise reading of the
    // clock (none: now), so the time before the freeze is recorded.
    void captureArea(std::optional<std::chrono::nanoseconds> triggeredAt, Completion completion);
    // Waits while a dialog covers the monitor; completes with an outcome when the capture ends, or with none
    // to ask for a second freeze.
    void waitOutSystemDialog(const WindowBaseline &baseline, const vantle::platform::Monitor &monitor,
                             bool alreadyRefrozen, WaitCompletion completion);

    // Whether a region selection is open now.
    bool isSelecting() const { return controller != nullptr; }
    // Decides whether the overlay window is on screen in place of its exposure (for tests).
    void setOverlayVisibilityProbe(std::function<bool(const RegionSelectWindow *)> probe);

private:
    struct Run;

    void freezeAndSelect();
    void selectionEnded(std::optional<QRect> rectangle);
    void checkForDialog();
    void end(Outcome outcome);
    void retireController();

    vantle::platform::Clock &clock;
    vantle::platform::CursorVisibility &cursor;
    SystemDialogs &dialogs;
    Service service;
    std::unique_ptr<Run> run;
    std::unique_ptr<RegionSelectController> controller;
    std::unique_ptr<vantle::platform::Clock::Timer> waitTimer;
    std::function<bool(const RegionSelectWindow *)> visibilityProbe;

    struct Wait {
        WindowBaseline baseline;
        QRect frame;
        QString rememberedStatus;
        std::chrono::milliseconds startedAt{0};
        WaitCompletion completion;
    };
    std::optional<Wait> wait;
};
