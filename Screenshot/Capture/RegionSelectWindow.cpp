// Class state lives in one struct on the GUI thread. Without a compositor a window at alpha 0 is not invisible,
// so warming never maps the window: ordering it front and out while warming are no-ops, and the 400 ms
// warm-down only keeps its state and its log line.
#include "RegionSelectWindow.h"

#include "Diagnostics.h"
#include "RegionSelectView.h"

#include "platform/MonitorProvider.h"
#include "platform/SessionEvents.h"
#include "platform/SystemClock.h"

#include <QApplication>
#include <QBackingStore>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <memory>
#include <vector>

using vantle::platform::Clock;

namespace {

using std::chrono_literals::operator""ms;

// The pause between two attempts in grabInput.
constexpr auto grabRetryInterval = 10ms;

// Shared by the static methods, which together keep at most one window at a time.
struct ClassState {
    // Points at the window both while it waits and while it is handed out; pickerLive tells the
    // two apart. It turns null by itself if the window is deleted elsewhere.
    QPointer<RegionSelectWindow> warmWindow;
    // Set only while warming; dropping the handle cancels the timer.
    std::unique_ptr<Clock::Timer> pendingWarmDown;
    bool pickerLive = false;
    // Set when an invalidation comes during a capture, and spent by dismissShared or dropped by
    // rebuildStale.
    bool invalidationDeferred = false;
    Clock *clock = nullptr;
    QPointer<vantle::platform::MonitorProvider> monitors;
    // Holding these handles keeps the subscriptions going, and a non-empty list also marks the
    // observers as installed.
    std::vector<std::unique_ptr<vantle::platform::SessionEvents::Subscription>> observers;
    QMetaObject::Connection monitorsConnection;
    // One slot for the class: orderOut on any window drops the retry, whichever window asked for
    // it.
    std::unique_ptr<Clock::Timer> grabRetry;
};

ClassState &classState()
{
    static ClassState state;
    return state;
}

Clock &overlayClock()
{
    static vantle::platform::SystemClock systemClock;
    ClassState &state = classState();
    // Looked up on each call, so a clock set later serves the next timer or time reading.
    return state.clock ? *state.clock : systemClock;
}

std::optional<QRect> primaryMonitor()
{
    ClassState &state = classState();
    // Once a provider is installed its answer is final: without a primary monitor there the result
    // is empty, and Qt's screen is not asked.
    if (state.monitors) {
        const auto primary = state.monitors->primary();
        return primary ? std::optional<QRect>(primary->frame) : std::nullopt;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return std::nullopt;
}

void cancelWarmDown()
{
    classState().pendingWarmDown.reset();
}


}

void RegionSelectWindow::setClock(Clock *newClock)
{
    // The clock is not owned, so it must outlive its use here; null brings back the system clock.
    classState().clock = newClock;
}

RegionSelectWindow::RegionSelectWindow(const QRect &monitor)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Region Selection"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    fit(monitor);
}

RegionSelectWindow *RegionSelectWindow::make(const QRect &monitor)
{
    return new RegionSelectWindow(monitor);
}

// Accepts null, since callers pass on a pointer that may have been cleared. The view is detached
// first so that it is not destroyed as a child, then orderOut gives back the grabs before the
// window closes. Deletion waits for the event loop, so a handler of the window that is still
// running can finish.
void RegionSelectWindow::retire(RegionSelectWindow *window)
{
    if (!window)
        return;
    window->dropContentView();
    window->orderOut();
    window->close();
    window->deleteLater();
}

void RegionSelectWindow::fit(const QRect &monitor)
{
    setGeometry(monitor);
}

// What a first show would make, without mapping: the native window at the monitor's size, its backing store
// with one paint, and the glyphs of the readouts.
void RegionSelectWindow::makeReadyToMap()
{
    // Asking for the id forces the native window into being, without which there may be no backing
    // store.
    winId();
    if (QBackingStore *store = backingStore()) {
        store->resize(size());
        const QRegion everything(rect());
        store->beginPaint(everything);
        // The painter lives only in this block because it must be finished before endPaint.
        // Nothing is flushed, so the paint touches the store's memory without reaching the screen.
        if (QPaintDevice *device = store->paintDevice()) {
            QPainter painter(device);
            painter.fillRect(rect(), RegionSelectView::dimColor());
        }
        store->endPaint();
    }
    // These are the characters that coordinateText and sizeText can produce, apart from a minus
    // sign. Size and weight have to match readoutFont in the view, or the wrong fonts are warmed.
    const QString digits = QStringLiteral("0123456789, ×");
    for (QFont font : {QApplication::font(), QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        QFontMetricsF(font).horizontalAdvance(digits);
    }
}

void RegionSelectWindow::prewarm(const QRect &monitor)
{
    ClassState &state = classState();
    // A window that is already there, waiting or handed out, is left as it is.
    if (state.warmWindow)
        return;
    RegionSelectWindow *window = make(monitor);
    // Until sharedWindow claims it, the window takes no mouse events.
    window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    window->makeReadyToMap();
    logDiagnostic(QStringLiteral("[region] prewarm: warm window ordered front (alpha 0), warm-down scheduled +400ms"));
    // The action only ends the Warming state; the window itself stays, and state() then reports
    // Idle.
    state.pendingWarmDown = overlayClock().singleShot(warmDownDelay, [] {
        ClassState &state = classState();
        // The running timer is released with its handle once the action has returned.
        auto running = std::move(state.pendingWarmDown);
        logDiagnostic(QStringLiteral("[region] prewarm warm-down: ordering idle warm window out"));
    });
    state.warmWindow = window;
}

void RegionSelectWindow::installInvalidationObservers(vantle::platform::SessionEvents &events,
                                                      vantle::platform::MonitorProvider &monitors)
{
    ClassState &state = classState();
    // A second call changes nothing, even with other sources, until shutDown has emptied the list.
    if (!state.observers.empty())
        return;
    state.observers.push_back(events.onScreenUnlocked([] { invalidateStale(QStringLiteral("screenIsUnlocked")); }));
    state.observers.push_back(
        events.onSessionActivated([] { invalidateStale(QStringLiteral("sessionDidBecomeActive")); }));
    // Kept as well so that primaryMonitor can ask it when a window is warmed again.
    state.monitors = &monitors;
    state.monitorsConnection = QObject::connect(&monitors, &vantle::platform::MonitorProvider::monitorsChanged, [] {
        invalidateStale(QStringLiteral("didChangeScreenParameters"));
    });
}

RegionSelectWindow *RegionSelectWindow::sharedWindow(const QRect &monitor)
{
    ClassState &state = classState();
    // Claiming the window ends its warming, so the warm-down cannot log an idle window during a
    // capture.
    if (state.pendingWarmDown) {
        cancelWarmDown();
        logDiagnostic(QStringLiteral("[region] sharedWindow: cancelled pending prewarm warm-down (claimed mid-warm)"));
    }
    RegionSelectWindow *window = state.warmWindow ? state.warmWindow.data() : make(monitor);
    // Stored back so that a window made just now is also the one that dismissShared and
    // invalidateStale find.
    state.warmWindow = window;
    // From here until dismissShared, invalidation is put off and the backing store is left alone.
    state.pickerLive = true;
    // The window may have been warmed for another monitor or an older size.
    window->fit(monitor);
    window->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    logDiagnostic(QStringLiteral("[region] sharedWindow: handed out for capture"));
    return window;
}

RegionSelectWindow *RegionSelectWindow::rebuildStale(const QRect &monitor)
{
    ClassState &state = classState();
    logDiagnostic(QStringLiteral("[region] rebuildStale: closing stale warm window, building fresh"));
    // A deferred invalidation concerned the window being replaced; left set, it would retire the
    // fresh one at dismissal.
    state.invalidationDeferred = false;
    RegionSelectWindow *stale = state.warmWindow.data();
    // Cleared before sharedWindow, which would otherwise hand the stale window out again. Retiring
    // also comes first, because its orderOut drops the shared grab retry.
    state.warmWindow.clear();
    retire(stale);
    return sharedWindow(monitor);
}

void RegionSelectWindow::dismissShared()
{
    ClassState &state = classState();
    logDiagnostic(QStringLiteral("[region] dismissShared: order out + drop content view"));
    // Must come before the deferred invalidation below, which would otherwise find the picker live
    // and put itself off again.
    state.pickerLive = false;
    if (state.warmWindow) {
        // The window is only hidden and emptied, and stays ready for the next capture.
        state.warmWindow->orderOut();
        state.warmWindow->dropContentView();
    }
    if (state.invalidationDeferred) {
        state.invalidationDeferred = false;
        invalidateStale(QStringLiteral("session cycled during capture"));
    }
}

void RegionSelectWindow::invalidateStale(const QString &reason)
{
    ClassState &state = classState();
    if (!state.warmWindow)
        return;
    // Retiring the window now would take it from under a running selection, so only the wish is
    // recorded.
    if (state.pickerLive) {
        logDiagnostic(QStringLiteral("[region] invalidateStale (") + reason + QStringLiteral("): picker live — deferred to dismiss"));
        state.invalidationDeferred = true;
        return;
    }
    logDiagnostic(QStringLiteral("[region] invalidateStale (") + reason + QStringLiteral("): retiring warm window + re-warming"));
    cancelWarmDown();
    RegionSelectWindow *stale = state.warmWindow.data();
    // prewarm returns at once while a window is registered, so the pointer has to be cleared
    // before it.
    state.warmWindow.clear();
    retire(stale);
    // Without a primary monitor nothing is warmed, and the next sharedWindow makes its own window.
    if (const auto monitor = primaryMonitor())
        prewarm(*monitor);
}

void RegionSelectWindow::releaseBackingStore()
{
    ClassState &state = classState();
    // A window in use needs its full store, so only a waiting one is shrunk.
    if (!state.warmWindow || state.pickerLive)
        return;
    // One pixel, not none, as for the editor's window: a store of no pixels upsets the next window on X11.
    if (QBackingStore *store = state.warmWindow->backingStore())
        store->resize(QSize(1, 1));
}

void RegionSelectWindow::refillBackingStore()
{
    ClassState &state = classState();
    if (!state.warmWindow || state.pickerLive)
        return;
    const QBackingStore *store = state.warmWindow->backingStore();
    // A store of the window's size has not been shrunk, so the painting can be spared.
    if (store && store->size() == state.warmWindow->size())
        return;
    state.warmWindow->makeReadyToMap();
}

RegionSelectWindow::State RegionSelectWindow::state()
{
    const ClassState &state = classState();
    if (!state.warmWindow)
        return State::None;
    // Tested before the timer, so a window in use is never reported as Warming or Idle.
    if (state.pickerLive)
        return State::HandedOut;
    return state.pendingWarmDown ? State::Warming : State::Idle;
}

RegionSelectWindow *RegionSelectWindow::warmWindow()
{
    return classState().warmWindow.data();
}

bool RegionSelectWindow::invalidationDeferred()
{
    return classState().invalidationDeferred;
}

void RegionSelectWindow::shutDown()
{
    ClassState &state = classState();
    state.pendingWarmDown.reset();
    state.grabRetry.reset();
    RegionSelectWindow *window = state.warmWindow.data();
    state.warmWindow.clear();
    // Deleted at once, without relying on another turn of the event loop. The shared pointer is
    // already clear by then.
    if (window) {
        window->dropContentView();
        delete window;
    }
    state.pickerLive = false;
    state.invalidationDeferred = false;
    state.observers.clear();
    // The connection was made to a lambda without a receiver object, so the stored handle is what
    // ends it.
    QObject::disconnect(state.monitorsConnection);
    state.monitors.clear();
}

bool RegionSelectWindow::isCancelShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Masking leaves out flags such as the keypad's. Ctrl+Q matches; Ctrl+Shift+Q does not.
    const Qt::KeyboardModifiers considered = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return key == Qt::Key_Q && (modifiers & considered) == Qt::ControlModifier;
}

void RegionSelectWindow::setContentView(OverlayView *view)
{
    // Setting the same view again must stop here, or dropContentView would schedule it for
    // deletion. Passing null just removes the current view.
    if (view == content)
        return;
    dropContentView();
    content = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    // Key events go to the focused view rather than the window, so the filter is what lets the
    // window see Ctrl+Q first.
    view->installEventFilter(this);
    // setParent hides a widget, so it has to be shown again.
    view->show();
    view->setFocus(Qt::OtherFocusReason);
}

void RegionSelectWindow::dropContentView()
{
    if (!content)
        return;
    // Deferred deletion lets a view be dropped from within its own event handler, such as the
    // mouse release that resolves the selection.
    takeContentView()->deleteLater();
}

// Hands the view over hidden and without a parent, so the caller owns it from then on. Returns
// null when there is none.
OverlayView *RegionSelectWindow::takeContentView()
{
    OverlayView *view = content.data();
    content.clear();
    if (view) {
        view->removeEventFilter(this);
        view->hide();
        view->setParent(nullptr);
    }
    return view;
}

void RegionSelectWindow::orderFront()
{
    // Showing comes first, because grabInput gives up on a window that is not visible.
    show();
    raise();
    activateWindow();
    if (content)
        content->setFocus(Qt::ActiveWindowFocusReason);
    grabInput(overlayClock().now());
}

void RegionSelectWindow::orderOut()
{
    // Dropped before the release, so no waiting attempt can grab the input again for a hidden
    // window.
    classState().grabRetry.reset();
    releaseInput();
    hide();
}

bool RegionSelectWindow::isOnScreen() const
{
    const QWindow *window = windowHandle();
    // isVisible only says that show was called; isExposed adds that the window system has it on
    // display.
    return window && isVisible() && window->isExposed();
}

// The window manager never focuses an override-redirect window, so the keyboard comes to us only by a grab;
// another client's grab may still be in place for a moment, hence the retries.
void RegionSelectWindow::grabInput(std::chrono::milliseconds startedAt)
{
    QWindow *window = windowHandle();
    if (!window || !isVisible())
        return;
    // The two grabs are tracked apart, so a retry asks only for the one still refused.
    if (!keyboardGrabbed)
        keyboardGrabbed = window->setKeyboardGrabEnabled(true);
    if (!pointerGrabbed)
        pointerGrabbed = window->setMouseGrabEnabled(true);
    if (keyboardGrabbed && pointerGrabbed)
        return;
    // startedAt is passed on unchanged from orderFront, so the limit covers all attempts together.
    // A grab already won is kept when the other is given up.
    if (overlayClock().now() - startedAt >= grabRetryTime) {
        logDiagnostic(QStringLiteral("[region] input grab refused (keyboard=%1 pointer=%2) — overlay stays usable by mouse")
                          .arg(keyboardGrabbed ? QStringLiteral("ok") : QStringLiteral("refused"),
                               pointerGrabbed ? QStringLiteral("ok") : QStringLiteral("refused")));
        return;
    }
    // The window may be deleted before the timer fires; the guarded pointer turns the attempt into
    // nothing.
    QPointer<RegionSelectWindow> self(this);
    classState().grabRetry = overlayClock().singleShot(grabRetryInterval, [self, startedAt] {
        if (self)
            self->grabInput(startedAt);
    });
}

// Gives back only what was granted, and clears both flags even without a native window so that the
// next orderFront asks afresh.
void RegionSelectWindow::releaseInput()
{
    if (QWindow *window = windowHandle()) {
        if (keyboardGrabbed)
            window->setKeyboardGrabEnabled(false);
        if (pointerGrabbed)
            window->setMouseGrabEnabled(false);
    }
    keyboardGrabbed = false;
    pointerGrabbed = false;
}

bool RegionSelectWindow::takeCancelShortcut(QEvent *event)
{
    // Qt sends ShortcutOverride before it matches a key against shortcuts; accepting it keeps the
    // key from triggering one elsewhere.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isCancelShortcut(key->key(), key->modifiers()))
        return false;
    event->accept();
    // With no view the shortcut is still consumed, but there is nothing to cancel.
    if (content)
        content->cancelOperation();
    return true;
}

bool RegionSelectWindow::event(QEvent *event)
{
    // Covers the keys that reach the window itself, as when no view has the focus.
    if (takeCancelShortcut(event))
        return true;
    return QWidget::event(event);
}

bool RegionSelectWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the current view counts; events of other watched objects pass through.
    if (watched == content && takeCancelShortcut(event))
        return true;
    return QWidget::eventFilter(watched, event);
}
