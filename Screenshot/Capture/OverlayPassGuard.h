// Guards one pass of a capture overlay (the region selection, the window picker) so a capture never hangs with
// the pointer hidden: a visibility watchdog that rebuilds the window once when it is not on screen after 1 s and
// gives up 8 s after that, a watch for dialogs of other programs every 0.25 s, and a single end to the pass.
// Everything runs on the clock's timers, so tests drive it with a manual clock.
#pragma once

#include "platform/Clock.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class OverlayPassGuard {
public:
    // What the guard asks of its overlay; every call comes from the clock's timers on the GUI thread.
    struct Overlay {
        // The overlay's window exists and is on screen.
        std::function<bool()> isVisible;
        // The window's state for the log, or "window gone".
        std::function<QString()> visibilityDescription;
        // Replaces the window with a fresh one holding the same view and shows it.
        std::function<void()> rebuild;
        // Asks the detector whether a dialog covers the capture screen; it logs the hit under the given tag.
        std::function<bool(const QString &tag)> dialogOverScreen;
    };

    static constexpr std::chrono::milliseconds firstDeadline{1000};
    static constexpr std::chrono::milliseconds rebuiltDeadline{8000};
    static constexpr std::chrono::milliseconds visibilityPoll{100};
    static constexpr std::chrono::milliseconds dialogPoll{250};

    // The tag starts every line ("[region]", "[wpick]"); endWithNothing ends the pass without a result (the
    // owner's resolve), called when the watchdog gives up or a dialog shows up.
    OverlayPassGuard(vantle::platform::Clock &clock, QString tag, Overlay overlay, std::function<void()> endWithNothing);

    // Opens the pass at the moment the overlay was ordered front; starts the watchdog and the dialog watch.
    void open();
    bool isOpen() const { return opened; }
    // Ends the pass and both watches; true only for the first call after open().
    bool close();

    // A dialog was found before the overlay was shown; the pass never opens.
    void yieldToAlert() { yielded = true; }
    bool yieldedToAlert() const { return yielded; }
    bool aborted() const { return gaveUp; }

private:
    void startWatchdog(bool firstAttempt);
    void watchdogTick(bool firstAttempt, std::chrono::milliseconds deadline);
    void scheduleDialogCheck();
    void dialogTick();

    vantle::platform::Clock &clock;
    QString tag;
    Overlay overlay;
    std::function<void()> endWithNothing;
    std::unique_ptr<vantle::platform::Clock::Timer> watchdogTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> dialogTimer;
    std::chrono::milliseconds openedAt{0};
    bool opened = false;
    bool yielded = false;
    bool gaveUp = false;
};
