// The one full-screen overlay window both capture overlays appear in (the region selection and the window
// picker). It is made at start-up, kept warm and handed to each capture; after an unlock, a switch back to this
// session or a change of monitors it is replaced by a fresh one, later if an overlay is up. It is an
// override-redirect X window: it maps at once above managed windows without a window-manager round trip, and
// since the window manager gives it no focus it grabs the keyboard and the pointer once shown.
#pragma once

#include "OverlayView.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace vantle::platform {
class Clock;
class MonitorProvider;
class SessionEvents;
}

class RegionSelectWindow final : public QWidget {
public:
    enum class State { None, Warming, Idle, HandedOut };

    static constexpr std::chrono::milliseconds warmDownDelay{400};
    static constexpr std::chrono::milliseconds grabRetryTime{100};

    // The clock of the warm-down and the grab retries (the system clock unless a test sets one).
    static void setClock(vantle::platform::Clock *clock);

    // Makes the window for the monitor (logical pixels) when none is warm: native window, backing store, one
    // paint and the readouts' fonts, all without mapping, so the first capture only maps it.
    static void prewarm(const QRect &monitor);
    // Renews the window on an unlock, a switch back to this session and a change of monitors, for the life of
    // the process, warming the next one on the monitors' primary; a second call adds nothing. Both outlive it.
    static void installInvalidationObservers(vantle::platform::SessionEvents &events,
                                             vantle::platform::MonitorProvider &monitors);
    // The window fitted to the capture's monitor, taking the mouse, not yet shown and without content.
    static RegionSelectWindow *sharedWindow(const QRect &monitor);
    // Closes the current window and hands out a fresh one, for a window that never came on screen.
    static RegionSelectWindow *rebuildStale(const QRect &monitor);
    // Takes the window back after an overlay: hidden, content dropped, and a deferred renewal run.
    static void dismissShared();
    static void invalidateStale(const QString &reason);
    // Lets the idle window's backing store go (a screen's worth of memory shared with the X server) while a
    // capture is shown elsewhere; the window stays. Nothing happens while the window is handed out.
    static void releaseBackingStore();
    // Sizes and paints the idle window's backing store again, as the pre-warm did, so the next capture only maps
    // the window. Nothing happens while it is handed out or still holds its store.
    static void refillBackingStore();

    static State state();
    static RegionSelectWindow *warmWindow();
    static bool invalidationDeferred();
    // Drops the window and every piece of class state, at shut-down (and between tests).
    static void shutDown();

    // True for Ctrl+Q exactly: Ctrl alone among Shift, Ctrl, Alt and Super; Caps Lock does not matter.
    static bool isCancelShortcut(int key, Qt::KeyboardModifiers modifiers);

    // The window owns its content; replacing or dropping it deletes the old view once control returns to the
    // event loop, so a view may end the overlay from its own event handler.
    void setContentView(OverlayView *view);
    OverlayView *contentView() const { return content; }
    void dropContentView();
    // Hands the view back to the caller without deleting it, to move it into a rebuilt window.
    OverlayView *takeContentView();

    // Shows it above everything, activates it and grabs keyboard and pointer, retrying a refused grab.
    void orderFront();
    void orderOut();
    // On screen: the X server has exposed it.
    bool isOnScreen() const;
    bool hasKeyboardGrab() const { return keyboardGrabbed; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RegionSelectWindow(const QRect &monitor);
    static RegionSelectWindow *make(const QRect &monitor);
    static void retire(RegionSelectWindow *window);

    void makeReadyToMap();
    void fit(const QRect &monitor);
    bool takeCancelShortcut(QEvent *event);
    void grabInput(std::chrono::milliseconds startedAt);
    void releaseInput();

    QPointer<OverlayView> content;
    bool keyboardGrabbed = false;
    bool pointerGrabbed = false;
};
