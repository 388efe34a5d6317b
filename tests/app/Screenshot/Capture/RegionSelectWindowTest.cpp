// The shared overlay window's class state on a manual clock: warming, idle, handed out and renewed, with its
// log lines; and Ctrl+Q taken at the shortcut override as the content view's cancel.
#include "RegionSelectWindow.h"

#include "InputEvents.h"
#include "OverlayBed.h"

#include "platform/ManualMonitorProvider.h"
#include "platform/ManualSessionEvents.h"

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using State = RegionSelectWindow::State;

namespace {

// The monitors differ in place and size, so a window's geometry alone tells which of them it was
// made for.
const QRect mainMonitor(0, 0, 640, 400);
const QRect secondMonitor(640, 0, 320, 200);
// The second argument of setMonitors() is an index into this list; the renewal tests use it to
// choose the monitor on which the window is warmed again.
const QList<vantle::platform::Monitor> desk{{1, QStringLiteral("DP-1"), mainMonitor, mainMonitor, 1.0},
                                            {2, QStringLiteral("DP-2"), secondMonitor, secondMonitor, 1.0}};

// Counts the cancels it receives, so that a test can see whether a key reached the content view as
// one.
class CountingView final : public OverlayView {
public:
    void cancelOperation() override { ++cancels; }
    int cancels = 0;
};

// The window's state belongs to the class and not to an object, so the tests call static functions
// and read state() in between. The bed supplies the clock and the log, and this fixture adds
// monitors and session events, the two sources of a renewal.
class RegionSelectWindowTest : public OverlayBed {
protected:
    void SetUp() override
    {
        // The bed comes first, as it sets up what the window runs on. The monitors are set before
        // the observers are installed, so that the starting arrangement is not taken for a change.
        OverlayBed::SetUp();
        monitors.setMonitors(desk, 0);
        RegionSelectWindow::installInvalidationObservers(events, monitors);
    }

    // Returns the lines so far and empties the log, so each comparison covers just the steps since
    // the last call. Some tests call it only to drop the lines of their preparation.
    QStringList takeLines()
    {
        const QStringList lines = log.lines();
        log.clear();
        return lines;
    }

    vantle::platform::ManualMonitorProvider monitors;
    vantle::platform::ManualSessionEvents events;
};

const QString prewarmLine = "[region] prewarm: warm window ordered front (alpha 0), warm-down scheduled +400ms";
const QString warmDownLine = "[region] prewarm warm-down: ordering idle warm window out";

TEST_F(RegionSelectWindowTest, prewarmWarmsWithoutMappingThenGoesIdle)
{
    EXPECT_EQ(RegionSelectWindow::state(), State::None);
    RegionSelectWindow::prewarm(mainMonitor);
    RegionSelectWindow *window = RegionSelectWindow::warmWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RegionSelectWindow::state(), State::Warming);
    // The native window exists although it was never shown: warming does the costly creation ahead
    // without putting anything on screen.
    EXPECT_TRUE(window->testAttribute(Qt::WA_WState_Created));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->geometry(), mainMonitor);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));

    // A second prewarm keeps the warming window and starts nothing new; the log below holds each
    // line only once.
    RegionSelectWindow::prewarm(mainMonitor);
    EXPECT_EQ(RegionSelectWindow::warmWindow(), window);

    // 399 ms and then 1 ms pin the warm-down to exactly 400 ms.
    clock.advance(399ms);
    EXPECT_EQ(RegionSelectWindow::state(), State::Warming);
    clock.advance(1ms);
    EXPECT_EQ(RegionSelectWindow::state(), State::Idle);
    EXPECT_EQ(takeLines(), QStringList({prewarmLine, warmDownLine}));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RegionSelectWindowTest, captureWithinTheWarmDownClaimsTheWarmingWindow)
{
    RegionSelectWindow::prewarm(mainMonitor);
    RegionSelectWindow *warm = RegionSelectWindow::warmWindow();
    // The window was warmed for the main monitor and is claimed for the second, so claiming has to
    // move it as well.
    RegionSelectWindow *shared = RegionSelectWindow::sharedWindow(secondMonitor);

    EXPECT_EQ(shared, warm);
    EXPECT_EQ(shared->geometry(), secondMonitor);
    // With this attribute set Qt would pass the mouse by, and no drag could be made on the
    // overlay.
    EXPECT_FALSE(shared->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(RegionSelectWindow::state(), State::HandedOut);
    // 1 s runs well past the 400 ms of the warm-down. Had its timer stayed alive, it would have
    // taken the window out of use in the middle of a capture.
    clock.advance(1s);
    EXPECT_EQ(RegionSelectWindow::state(), State::HandedOut);
    EXPECT_EQ(takeLines(), QStringList({prewarmLine,
                                        "[region] sharedWindow: cancelled pending prewarm warm-down (claimed mid-warm)",
                                        "[region] sharedWindow: handed out for capture"}));
}

TEST_F(RegionSelectWindowTest, handOutWithoutAWarmWindowMakesOneAndDismissGivesItBack)
{
    // No prewarm came before, so the window is made on demand, and the log shows no warm-down to
    // cancel.
    RegionSelectWindow *window = RegionSelectWindow::sharedWindow(mainMonitor);
    auto *view = new CountingView;
    window->setContentView(view);
    // The window takes over the view, and the watched pointer turns null when the dismissal has
    // deleted it; the test must not delete the view itself.
    QPointer<OverlayView> watched(view);
    window->orderFront();
    EXPECT_TRUE(window->isVisible());

    RegionSelectWindow::dismissShared();
    // The deletion is deferred, and no event loop runs here to carry it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(RegionSelectWindow::state(), State::Idle);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->contentView(), nullptr);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(takeLines(), QStringList({"[region] sharedWindow: handed out for capture",
                                        "[region] dismissShared: order out + drop content view"}));
}

// The backing store goes and comes back only while the window is idle; the window itself stays.
TEST_F(RegionSelectWindowTest, backingStoreIsGivenBackAndWarmedAgainOnlyWhileIdle)
{
    // Without a window both calls do nothing; above all, the refill must not create one.
    RegionSelectWindow::releaseBackingStore();
    RegionSelectWindow::refillBackingStore();
    EXPECT_EQ(RegionSelectWindow::state(), State::None);

    RegionSelectWindow::prewarm(mainMonitor);
    clock.advance(RegionSelectWindow::warmDownDelay);
    RegionSelectWindow *window = RegionSelectWindow::warmWindow();
    // Asks the store anew at each call, since its size changes while the window stays the same.
    const auto storeSize = [window] { return window->backingStore()->size(); };
    ASSERT_EQ(storeSize(), mainMonitor.size());

    RegionSelectWindow::sharedWindow(mainMonitor);
    // The window is handed out, so the release is ignored; an overlay in use would otherwise lose
    // the surface it is painted on.
    RegionSelectWindow::releaseBackingStore();
    EXPECT_EQ(storeSize(), mainMonitor.size());
    RegionSelectWindow::dismissShared();

    RegionSelectWindow::releaseBackingStore();
    // Given back means shrunk to one pixel; the store object remains.
    EXPECT_EQ(storeSize(), QSize(1, 1));
    RegionSelectWindow::sharedWindow(mainMonitor);
    // The refill too is ignored while the window is handed out, and works only after the dismissal
    // has made it idle.
    RegionSelectWindow::refillBackingStore();
    EXPECT_EQ(storeSize(), QSize(1, 1));
    RegionSelectWindow::dismissShared();
    RegionSelectWindow::refillBackingStore();
    EXPECT_EQ(storeSize(), mainMonitor.size());
    EXPECT_EQ(RegionSelectWindow::warmWindow(), window);
    EXPECT_EQ(RegionSelectWindow::state(), State::Idle);
}

TEST_F(RegionSelectWindowTest, renewalWhileIdleRetiresAndRewarms)
{
    RegionSelectWindow::prewarm(mainMonitor);
    clock.advance(400ms);
    QPointer<RegionSelectWindow> first(RegionSelectWindow::warmWindow());
    takeLines();

    // Making the second monitor the chosen one counts as a change of the screens: the idle window
    // is retired and a new one warmed there within this call.
    monitors.setMonitors(desk, 1);
    RegionSelectWindow *second = RegionSelectWindow::warmWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->geometry(), secondMonitor);
    // This change meets a window that is still warming, and it is replaced in the same way.
    monitors.setMonitors(desk, 0);
    RegionSelectWindow *third = RegionSelectWindow::warmWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(first.isNull());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->geometry(), mainMonitor);
    EXPECT_EQ(RegionSelectWindow::state(), State::Warming);
    const QString retire = "[region] invalidateStale (didChangeScreenParameters): retiring warm window + re-warming";
    // Each change gives one pair of lines. No warm-down stands between them, because the clock did
    // not move.
    EXPECT_EQ(takeLines(), QStringList({retire, prewarmLine, retire, prewarmLine}));
    clock.advance(400ms);
    // Only one warm-down follows although two windows were warmed: the timer of the retired one
    // must not fire for its successor.
    EXPECT_EQ(takeLines(), QStringList({warmDownLine}));
    EXPECT_EQ(RegionSelectWindow::state(), State::Idle);
}

TEST_F(RegionSelectWindowTest, renewalWithoutAWindowOrWithoutAMonitor)
{
    // With no window there is nothing to renew, so not even a log line is written.
    RegionSelectWindow::invalidateStale("screenIsUnlocked");
    EXPECT_TRUE(takeLines().isEmpty());

    RegionSelectWindow::prewarm(mainMonitor);
    // The window is retired, but without a monitor there is no place to warm another, so the state
    // falls back to None.
    monitors.setMonitors({});
    EXPECT_EQ(RegionSelectWindow::state(), State::None);
    // A capture can still get a window, because sharedWindow() takes its rectangle from the caller
    // and not from the monitor list.
    EXPECT_NE(RegionSelectWindow::sharedWindow(mainMonitor), nullptr);
}

TEST_F(RegionSelectWindowTest, renewalDuringAnOverlayWaitsForTheDismissal)
{
    RegionSelectWindow::prewarm(mainMonitor);
    QPointer<RegionSelectWindow> handedOut(RegionSelectWindow::sharedWindow(mainMonitor));
    takeLines();

    // The window is in use, so the renewal is only noted; replacing it now would take the overlay
    // away from under the user.
    RegionSelectWindow::invalidateStale("screenIsUnlocked");
    EXPECT_TRUE(RegionSelectWindow::invalidationDeferred());
    EXPECT_EQ(RegionSelectWindow::warmWindow(), handedOut.data());

    // The dismissal carries out the noted renewal, so the window goes on to Warming with a fresh
    // one instead of to Idle.
    RegionSelectWindow::dismissShared();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(handedOut.isNull());
    EXPECT_FALSE(RegionSelectWindow::invalidationDeferred());
    EXPECT_EQ(RegionSelectWindow::state(), State::Warming);
    // The renewal after the dismissal is logged with a reason of its own, not with the one given
    // when it was put off.
    EXPECT_EQ(takeLines(),
              QStringList({"[region] invalidateStale (screenIsUnlocked): picker live — deferred to dismiss",
                           "[region] dismissShared: order out + drop content view",
                           "[region] invalidateStale (session cycled during capture): retiring warm window + re-warming",
                           prewarmLine}));
}

TEST_F(RegionSelectWindowTest, rebuildReplacesTheWindowAndDropsADeferredRenewal)
{
    QPointer<RegionSelectWindow> stale(RegionSelectWindow::sharedWindow(mainMonitor));
    RegionSelectWindow::invalidateStale("screenIsUnlocked");
    ASSERT_TRUE(RegionSelectWindow::invalidationDeferred());

    // The rebuild already brings a new window, so the renewal noted above has nothing left to do
    // and is dropped. The new window is handed out at once, as the capture goes on.
    RegionSelectWindow *fresh = RegionSelectWindow::rebuildStale(mainMonitor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(stale.isNull());
    EXPECT_NE(fresh, nullptr);
    EXPECT_FALSE(RegionSelectWindow::invalidationDeferred());
    EXPECT_EQ(RegionSelectWindow::state(), State::HandedOut);
    EXPECT_TRUE(log.lines().contains("[region] rebuildStale: closing stale warm window, building fresh"));
    RegionSelectWindow::dismissShared();
    // Had the renewal still been pending, the dismissal would have replaced this window by
    // another.
    EXPECT_EQ(RegionSelectWindow::warmWindow(), fresh);
}

TEST_F(RegionSelectWindowTest, sessionEventsRenewWithTheirReasonsOnceEach)
{
    vantle::platform::ManualMonitorProvider otherMonitors;
    // SetUp has already installed the observers. Installing them again must not connect the same
    // events twice, or each event below would renew the window twice.
    RegionSelectWindow::installInvalidationObservers(events, otherMonitors);
    RegionSelectWindow::prewarm(mainMonitor);
    takeLines();

    events.unlockScreen();
    // The renewal after the unlock leaves a new warming window behind, so this second event finds
    // one to retire as well.
    events.activateSession();

    EXPECT_EQ(log.lines().filter("retiring warm window").size(), 2);
    EXPECT_EQ(log.lines().filter("(screenIsUnlocked)").size(), 1);
    EXPECT_EQ(log.lines().filter("(sessionDidBecomeActive)").size(), 1);
}

TEST(RegionSelectWindowKeys, onlyCtrlQIsTheCancelShortcut)
{
    // The keypad flag is left out of the comparison, while Shift, Alt or Super beside Ctrl makes
    // it another shortcut that is not taken.
    struct Row {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool cancels;
    } rows[] = {
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, true},
        {"Ctrl+Q from the keypad group", Qt::Key_Q, Qt::ControlModifier | Qt::KeypadModifier, true},
        {"Ctrl+Shift+Q", Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+Alt+Q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, false},
        {"Super+Ctrl+Q", Qt::Key_Q, Qt::ControlModifier | Qt::MetaModifier, false},
        {"Q alone", Qt::Key_Q, Qt::NoModifier, false},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RegionSelectWindow::isCancelShortcut(row.key, row.modifiers), row.cancels);
    }
}

TEST_F(RegionSelectWindowTest, ctrlQIsTakenAtTheShortcutOverrideAsTheViewsCancel)
{
    RegionSelectWindow *window = RegionSelectWindow::sharedWindow(mainMonitor);
    auto *view = new CountingView;
    window->setContentView(view);

    // The Caps Lock row differs from the first only in its text, so the decision must rest on the
    // key and the modifiers.
    struct Row {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool taken;
    } rows[] = {
        {"Ctrl+Q", Qt::ControlModifier, "q", true},
        {"Ctrl+Q with Caps Lock", Qt::ControlModifier, "Q", true},
        {"Ctrl+Shift+Q passes on", Qt::ControlModifier | Qt::ShiftModifier, "Q", false},
        {"Ctrl+Alt+Q passes on", Qt::ControlModifier | Qt::AltModifier, "q", false},
        {"Super+Ctrl+Q passes on", Qt::ControlModifier | Qt::MetaModifier, "q", false},
    };
    int expectedCancels = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Qt sends this event before it looks for a matching shortcut, and accepting it keeps the
        // key from triggering one. Taken here, Ctrl+Q cancels the overlay instead of setting off a
        // shortcut of the application.
        QKeyEvent override = keyEvent(QEvent::ShortcutOverride, Qt::Key_Q, row.modifiers, row.text);
        // The event starts out ignored, so if it is accepted afterwards, a handler did that.
        override.ignore();
        QApplication::sendEvent(view, &override);
        // The count runs on over the rows, so a row that passes on must leave it unchanged.
        expectedCancels += row.taken ? 1 : 0;
        EXPECT_EQ(override.isAccepted(), row.taken);
        EXPECT_EQ(view->cancels, expectedCancels);
    }
}

}
