// Focus around a capture with the window-system double and a fixture window list: when our own focus is real,
// which windows count as real, the snapshot of the program last in front (also when the window manager moved the
// focus to it before we heard), the hand-back's activation and the order our windows are put behind its front
// window, the cases that keep the focus, and the ready notice's state across launches.
#include "CaptureFocus.h"

#include "Diagnostics.h"
#include "TestApplication.h"

#include "platform/FixtureWindowList.h"
#include "platform/ManualClock.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryLog.h"
#include "platform/MemorySettingsStore.h"

#include <QDialog>
#include <gtest/gtest.h>

using std::chrono_literals::operator""ms;
using vantle::platform::ListedWindow;
using KeyWindow = CaptureFocus::KeyWindow;

namespace {

constexpr qint64 ourPid = 10;
constexpr qint64 otherPid = 20;

ListedWindow client(quint32 number, qint64 pid, QRect bounds = {0, 0, 400, 300},
                    QString type = QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"), std::optional<quint32> desktop = 0)
{
    ListedWindow window;
    window.number = number;
    window.processId = pid;
    window.types = {type};
    window.bounds = bounds;
    window.frame = bounds;
    window.desktop = desktop;
    return window;
}

class CaptureFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        setDiagnosticLog(&log);
        list.setCurrentDesktop(0);
        focus.setKeyWindowProbe([this] { return key; });
        focus.start();
    }
    void TearDown() override { setDiagnosticLog(nullptr); }

    // Another program in front, then our tray menu opened from it: we are active with a panel key.
    void otherProgramThenOurPanel()
    {
        windows.activateOtherProgram({201, otherPid, QStringLiteral("Gedit")});
        windows.setActive(true);
        focus.becameActive();
        clock.advance(300ms);
        key = KeyWindow::Panel;
        focus.windowBecameKey(KeyWindow::Panel);
    }

    vantle::platform::ManualClock clock;
    vantle::platform::ManualWindowSystem windows;
    vantle::platform::FixtureWindowList list;
    vantle::platform::MemoryLog log;
    KeyWindow key = KeyWindow::None;
    CaptureFocus focus{CaptureFocus::Services{windows, list, clock, ourPid}};
};

}

TEST(CaptureFocusRules, ownFocusIsRealForTitledWindowsAndLatePanelsAfterATitledOne)
{
    struct Case {
        const char *name;
        KeyWindow key;
        bool titledBecameKey;
        double panelAt;
        bool real;
    } cases[] = {
        {"no key window", KeyWindow::None, true, 5, false},
        {"a titled window", KeyWindow::Titled, false, 0, true},
        {"an untitled window", KeyWindow::Untitled, true, 5, false},
        {"a panel 0.3 s after the activation", KeyWindow::Panel, true, 10.3, false},
        {"a panel 0.8 s after, a titled window had been key", KeyWindow::Panel, true, 10.8, true},
        {"a panel 0.8 s after, no titled window key", KeyWindow::Panel, false, 10.8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureFocus::ownFocusIsReal(c.key, c.titledBecameKey, c.panelAt, 10), c.real);
    }
}

TEST(CaptureFocusRules, realWindowsAreNormalOrDialogsOfAtLeastAHundredSquare)
{
    struct Case {
        const char *name;
        ListedWindow window;
        bool real;
    } cases[] = {
        {"normal 400 x 300", client(1, otherPid), true},
        {"dialog 100 x 100", client(1, otherPid, {0, 0, 100, 100}, QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")), true},
        {"99 wide", client(1, otherPid, {0, 0, 99, 300}), false},
        {"a dock", client(1, otherPid, {0, 0, 400, 300}, QStringLiteral("_NET_WM_WINDOW_TYPE_DOCK")), false},
        {"no geometry", [] { auto w = client(1, otherPid); w.bounds.reset(); w.frame.reset(); return w; }(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureFocus::isRealWindow(c.window), c.real);
    }
}

TEST(CaptureFocusRules, kindsOfOurWindows)
{
    ensureApplication();
    QWidget titled;
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QWidget popup(nullptr, Qt::Popup);
    QWidget tool(nullptr, Qt::Tool);
    QDialog sheet(&tool);
    sheet.setWindowModality(Qt::WindowModal);
    EXPECT_EQ(CaptureFocus::kindOf(nullptr), KeyWindow::None);
    EXPECT_EQ(CaptureFocus::kindOf(&titled), KeyWindow::Titled);
    EXPECT_EQ(CaptureFocus::kindOf(&frameless), KeyWindow::Untitled);
    EXPECT_EQ(CaptureFocus::kindOf(&popup), KeyWindow::Panel);
    EXPECT_EQ(CaptureFocus::kindOf(&sheet), KeyWindow::Panel) << "a sheet speaks for the window it sits on";
}

TEST_F(CaptureFocusTest, noSnapshotWhileWeWorkInOurTitledWindowOrBeforeAnyOtherProgram)
{
    key = KeyWindow::Titled;
    EXPECT_FALSE(focus.takeSnapshot()) << "no other program seen yet";
    windows.activateOtherProgram({201, otherPid, QStringLiteral("Gedit")});
    windows.setActive(true);
    EXPECT_FALSE(focus.takeSnapshot()) << "our titled window is key";
    windows.setActive(false);
    const auto snapshot = focus.takeSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->window, 201u);
    EXPECT_EQ(snapshot->processId, otherPid);
}

TEST_F(CaptureFocusTest, handBackActivatesTheOtherAndPutsOurWindowsBelowItsFrontWindowInOrder)
{
    // Bottom to top: a small window of the other, our settings window, the other's two windows, our editor.
    list.setWindows({client(5, otherPid, {0, 0, 99, 99}), client(2, ourPid), client(201, otherPid), client(202, otherPid),
                     client(1, ourPid)});
    otherProgramThenOurPanel();
    const auto snapshot = focus.takeSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->windows, (std::vector<quint32>{1, 2}));
    focus.handBack(*snapshot);
    EXPECT_EQ(windows.requests(),
              (std::vector<QString>{"activate 201", "restack 2 below 202", "restack 1 below 202"}));
    EXPECT_TRUE(log.lines().contains("[capture] hand back: focus back to Gedit"));
}

TEST_F(CaptureFocusTest, withoutWindowsOfTheOtherOursGoToTheBottom)
{
    list.setWindows({client(2, ourPid), client(1, ourPid), client(201, otherPid, {0, 0, 50, 50})});
    otherProgramThenOurPanel();
    const auto snapshot = focus.takeSnapshot();
    ASSERT_TRUE(snapshot);
    list.remove(2);
    focus.handBack(*snapshot);
    EXPECT_EQ(windows.requests(), (std::vector<QString>{"activate 201", "restack 1 to bottom"}));
}

TEST_F(CaptureFocusTest, theFocusStaysWhenWeAreNotActiveTheOtherHasGoneOrLivesOnAnotherDesktop)
{
    list.setWindows({client(201, otherPid, {0, 0, 400, 300}, QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"), 1),
                     client(1, ourPid)});
    otherProgramThenOurPanel();
    const auto snapshot = focus.takeSnapshot();
    ASSERT_TRUE(snapshot);

    focus.handBack(*snapshot);
    EXPECT_TRUE(windows.requests().empty());
    EXPECT_TRUE(log.lines().contains("[capture] hand back: Gedit lives on another Space, keeping focus"));

    list.remove(201);
    focus.handBack(*snapshot);
    EXPECT_TRUE(windows.requests().empty()) << "the program has gone";

    list.add(client(201, otherPid));
    windows.setActive(false);
    focus.handBack(*snapshot);
    EXPECT_TRUE(windows.requests().empty()) << "we are not active";
}

TEST(CaptureFocusReadyNotice, dueOnceOnTheFirstLaunchWithAccessAfterOneWithout)
{
    vantle::platform::MemorySettingsStore defaults;
    EXPECT_FALSE(CaptureFocus::readyNoticeDue(true, defaults));
    EXPECT_FALSE(defaults.contains(CaptureFocus::seenUnavailableKey)) << "a first launch with access writes nothing";
    EXPECT_FALSE(CaptureFocus::readyNoticeDue(false, defaults));
    EXPECT_TRUE(defaults.value(CaptureFocus::seenUnavailableKey).toBool());
    EXPECT_TRUE(CaptureFocus::readyNoticeDue(true, defaults));
    EXPECT_FALSE(defaults.value(CaptureFocus::seenUnavailableKey).toBool());
    EXPECT_FALSE(CaptureFocus::readyNoticeDue(true, defaults));
    EXPECT_FALSE(CaptureFocus::readyNoticeDue(false, defaults));
    EXPECT_FALSE(CaptureFocus::readyNoticeDue(true, defaults)) << "shown once ever";
}

TEST_F(CaptureFocusTest, aSnapshotRightAfterAnotherProgramTookTheFocusNamesItThoughWeStillCountAsActive)
{
    list.setWindows({client(1, ourPid), client(301, otherPid)});
    key = KeyWindow::Titled;
    windows.setActive(true);
    focus.windowBecameKey(KeyWindow::Titled);
    EXPECT_FALSE(focus.takeSnapshot()) << "we work in our titled window";

    windows.giveFocusAwayUnheard({301, otherPid, QStringLiteral("XTerm")});
    const auto snapshot = focus.takeSnapshot();
    ASSERT_TRUE(snapshot) << "the window manager names another program's window active";
    EXPECT_EQ(snapshot->window, 301u);
    EXPECT_EQ(snapshot->processId, otherPid);
    EXPECT_EQ(snapshot->name, "XTerm");
    EXPECT_EQ(snapshot->windows, std::vector<quint32>{1});
}

TEST_F(CaptureFocusTest, handBackWhenNoWindowIsActiveRightAfterOurOverlayLetGoOfTheFocus)
{
    list.setWindows({client(1, ourPid), client(201, otherPid)});
    otherProgramThenOurPanel();
    const auto snapshot = focus.takeSnapshot();
    ASSERT_TRUE(snapshot);
    windows.dropFocus();
    focus.handBack(*snapshot);
    EXPECT_EQ(windows.requests(), (std::vector<QString>{"activate 201", "restack 1 below 201"}));
}
