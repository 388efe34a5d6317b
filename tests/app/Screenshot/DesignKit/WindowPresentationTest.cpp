// Bringing windows to the front and returning to the system tray, on the window system double and the manual
// clock: the delayed activation, the pending return and its cancellation, and the editor window found by title.
#include "WindowPresentation.h"

#include "platform/ManualClock.h"
#include "platform/ManualWindowSystem.h"

#include "TestApplication.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using std::chrono_literals::operator""ms;
using vantle::platform::ActivationPolicy;
using vantle::platform::ManualClock;
using vantle::platform::ManualWindowSystem;

namespace {

// Drives a WindowPresentation against a window system double and a clock that moves only when a
// test advances it, so the 200 ms wait before an action can be checked to the millisecond. A test
// sets the policy and the active state, asks to come to the front or to return, then advances the
// clock or makes the application resign, and reads back the policy, the counts and the pending
// work. The windows are real Qt widgets, because the editor is found by its title and is never
// passed in. The icon tests have their own fixture and read the application-wide icon.
class WindowPresentationTest : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // A top-level window with the title, shown unless told otherwise.
    QWidget &window(const QString &title, bool show = true)
    {
        auto widget = std::make_unique<QWidget>();
        widget->setWindowTitle(title);
        widget->resize(200, 100);
        if (show)
            widget->show();
        // The vector owns the window for the rest of the test; the returned reference stays valid
        // when the vector grows, since only the pointers move.
        windows.push_back(std::move(widget));
        return *windows.back();
    }

    // Both halves are needed: with only the policy or only the active state set, bringToFront
    // takes the delayed path instead of running its action at once.
    void startRegularAndActive()
    {
        windowSystem.setActivationPolicy(ActivationPolicy::Regular);
        windowSystem.setActive(true);
    }

    // The doubles come before the presentation built from them, so they exist first and outlive
    // it.
    ManualWindowSystem windowSystem;
    ManualClock clock;
    WindowPresentation presentation{windowSystem, clock};
    // Last member, so the widgets are destroyed first, while the presentation and the doubles
    // still exist.
    std::vector<std::unique_ptr<QWidget>> windows;
};

// The application icon tests: a folder for icon files and the doubles a presentation needs. Each starts and ends
// with no application icon set.
struct WindowPresentationIcon : ::testing::Test {
    WindowPresentationIcon()
    {
        ensureApplication();
        // The icon belongs to the whole application and would otherwise carry over from one test
        // to the next.
        QGuiApplication::setWindowIcon(QIcon());
    }
    ~WindowPresentationIcon() override { QGuiApplication::setWindowIcon(QIcon()); }

    // A 32-pixel red icon file in the folder; empty when it could not be written.
    QString redIconFile() const
    {
        const QString path = folder.filePath("AppIcon.png");
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image.save(path) ? path : QString();
    }

    QTemporaryDir folder;
    ManualWindowSystem windowSystem;
    ManualClock clock;
};

}

TEST_F(WindowPresentationTest, fromTheTrayTheActionWaitsForTheActivation)
{
    int runs = 0;
    presentation.bringToFront([&] { ++runs; });

    // The policy changes within the call; only the activation and the action wait for the timer.
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
    EXPECT_EQ(runs, 0);
    // One millisecond short of the delay, so a shorter timer would show here; the next step lands
    // on exactly 200 ms, which must already count as due.
    clock.advance(199ms);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(windowSystem.activationCount(), 0);
    clock.advance(1ms);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(windowSystem.activationCount(), 1);
    EXPECT_EQ(presentation.pendingActionCount(), 0);
}

TEST_F(WindowPresentationTest, fromTheTrayTheActionWaitsEvenWhenAlreadyActive)
{
    // Being active is not enough to skip the wait, because the policy has not been set to Regular.
    windowSystem.setActive(true);
    int runs = 0;
    presentation.bringToFront([&] { ++runs; });

    EXPECT_EQ(runs, 0);
    clock.advance(200ms);
    EXPECT_EQ(runs, 1);
}

TEST_F(WindowPresentationTest, regularAndActiveRunsTheActionBeforeReturning)
{
    startRegularAndActive();
    int runs = 0;
    presentation.bringToFront([&] { ++runs; });

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(windowSystem.activationCount(), 1);
    // No timer may remain, or the action could run a second time when the clock reaches it.
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(WindowPresentationTest, regularButInactiveWaitsForTheActivation)
{
    windowSystem.setActivationPolicy(ActivationPolicy::Regular);
    int runs = 0;
    presentation.bringToFront([&] { ++runs; });

    EXPECT_EQ(runs, 0);
    clock.advance(200ms);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(windowSystem.isActive());
}

TEST_F(WindowPresentationTest, twoCallsWithinTheDelayBothRunInCallOrder)
{
    std::vector<std::pair<int, std::chrono::milliseconds>> runs;
    presentation.bringToFront([&] { runs.push_back({1, clock.now()}); });
    clock.advance(100ms);
    presentation.bringToFront([&] { runs.push_back({2, clock.now()}); });
    EXPECT_EQ(presentation.pendingActionCount(), 2);

    // The clock goes to 400 ms in one step, yet the actions see 200 and 100 + 200 = 300: each call
    // keeps its own deadline, and the second neither restarts nor replaces the first.
    clock.advance(300ms);
    const std::vector<std::pair<int, std::chrono::milliseconds>> expected{{1, 200ms}, {2, 300ms}};
    EXPECT_EQ(runs, expected);
}

TEST_F(WindowPresentationTest, anActionMayBringAnotherWindowToTheFront)
{
    std::vector<int> runs;
    presentation.bringToFront([&] {
        runs.push_back(1);
        presentation.bringToFront([&] { runs.push_back(2); });
    });
    // A single delay has to serve both actions. If the inner call waited as well, it would be due
    // at 400 ms and the list would hold only 1.
    clock.advance(200ms);
    // Regular and active by then: the inner action runs at once.
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
}

TEST_F(WindowPresentationTest, whileActiveTheReturnWaitsUntilTheApplicationResigns)
{
    startRegularAndActive();
    presentation.returnToMenuBarOnly();

    EXPECT_TRUE(presentation.hasPendingMenuBarReturn());
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
    // The double runs its resign handlers inside this call, so the policy can be checked straight
    // after it without moving the clock.
    windowSystem.setActive(false);
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Accessory);
    EXPECT_FALSE(presentation.hasPendingMenuBarReturn());
    EXPECT_EQ(windowSystem.resignHandlerCount(), 0);
}

TEST_F(WindowPresentationTest, returningTwiceWhileActiveWaitsOnce)
{
    startRegularAndActive();
    presentation.returnToMenuBarOnly();
    presentation.returnToMenuBarOnly();

    // Counts handlers, because the final policy would not reveal a duplicate: two handlers would
    // end in Accessory just as one does.
    EXPECT_EQ(windowSystem.resignHandlerCount(), 1);
}

TEST_F(WindowPresentationTest, bringingToTheFrontCancelsAPendingReturn)
{
    startRegularAndActive();
    presentation.returnToMenuBarOnly();
    presentation.bringToFront([] {});

    EXPECT_FALSE(presentation.hasPendingMenuBarReturn());
    EXPECT_EQ(windowSystem.resignHandlerCount(), 0);
    // Resigning is what would trigger a return still waiting; the policy staying Regular shows
    // that the cancellation took effect.
    windowSystem.setActive(false);
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
}

TEST_F(WindowPresentationTest, aVisibleEditorWindowKeepsTheTaskbarAndDropsAPendingReturn)
{
    startRegularAndActive();
    presentation.returnToMenuBarOnly();
    window("Vantle Screenshot");
    // The second request finds the editor on screen, so it must also remove the handler that the
    // first one left; otherwise the resign below would switch to Accessory.
    presentation.returnToMenuBarOnly();

    EXPECT_FALSE(presentation.hasPendingMenuBarReturn());
    windowSystem.setActive(false);
    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
}

TEST_F(WindowPresentationTest, whileInactiveTheReturnHappensAtOnce)
{
    windowSystem.setActivationPolicy(ActivationPolicy::Regular);
    // There is no later resign to wait for when the application is already inactive, so the policy
    // changes inside the call.
    presentation.returnToMenuBarOnly();

    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Accessory);
    EXPECT_FALSE(presentation.hasPendingMenuBarReturn());
}

TEST_F(WindowPresentationTest, anEditorWindowShownBeforeTheResignKeepsTheTaskbar)
{
    startRegularAndActive();
    presentation.returnToMenuBarOnly();
    // No new request follows the window, so the handler itself has to look for an editor when the
    // resign arrives; a check made only at request time would miss it.
    window("Vantle Screenshot");
    windowSystem.setActive(false);

    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Regular);
    EXPECT_FALSE(presentation.hasPendingMenuBarReturn());
}

TEST_F(WindowPresentationTest, otherWindowsDoNotKeepTheTaskbar)
{
    window("Settings");
    // This title ends with the editor's full title, so a match on part of the text would wrongly
    // keep the taskbar.
    window("Welcome to Vantle Screenshot");
    windowSystem.setActivationPolicy(ActivationPolicy::Regular);
    presentation.returnToMenuBarOnly();

    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Accessory);
}

TEST_F(WindowPresentationTest, recognisesTheEditorWindowByItsExactTitleWhileVisible)
{
    enum class State { Shown, Hidden, Minimised };
    struct {
        const char *name;
        QString title;
        State state;
        bool editor;
    } cases[] = {
        {"shown editor", "Vantle Screenshot", State::Shown, true},
        {"hidden editor", "Vantle Screenshot", State::Hidden, false},
        {"minimised editor", "Vantle Screenshot", State::Minimised, false},
        {"title in other case", "vantle screenshot", State::Shown, false},
        {"longer title", "Vantle Screenshot — Settings", State::Shown, false},
        {"untitled", "", State::Shown, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        QWidget &shown = window(row.title, row.state != State::Hidden);
        // Qt still reports a minimised window as visible, so the hidden and minimised rows cover
        // separate conditions.
        if (row.state == State::Minimised)
            shown.showMinimized();
        EXPECT_EQ(presentation.hasVisibleEditorWindow(), row.editor);
        // Without this the shown editor of the first row would stay on screen and turn the later
        // rows' expected false into true.
        windows.clear();
    }
}

TEST_F(WindowPresentationTest, aMinimisedEditorWindowLetsTheReturnGoAhead)
{
    startRegularAndActive();
    window("Vantle Screenshot").showMinimized();
    presentation.returnToMenuBarOnly();
    windowSystem.setActive(false);

    EXPECT_EQ(windowSystem.activationPolicy(), ActivationPolicy::Accessory);
}

TEST_F(WindowPresentationIcon, setsTheApplicationIconFromTheIconFile)
{
    const QString path = redIconFile();
    ASSERT_FALSE(path.isEmpty());

    // The temporary presentation is gone after this statement, so the icon checked below has to
    // survive in the application.
    WindowPresentation(windowSystem, clock, path).applyAppIcon();

    const QImage icon = QGuiApplication::windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(icon.isNull());
    // The file is one solid colour, so the centre pixel is enough to tell that its content was
    // loaded.
    EXPECT_EQ(icon.pixelColor(16, 16), QColor(Qt::red));
}

// Each editor that comes on screen sets the icon again: it is the one icon, not a new one that would leave its
// pixmaps behind in Qt's caches every time.
TEST_F(WindowPresentationIcon, settingTheIconAgainSetsTheSameIcon)
{
    const QString path = redIconFile();
    ASSERT_FALSE(path.isEmpty());
    WindowPresentation presentation(windowSystem, clock, path);
    presentation.applyAppIcon();
    const qint64 first = QGuiApplication::windowIcon().cacheKey();
    // Clearing the icon in between proves that the second call sets it again; otherwise the keys
    // would match even if that call did nothing.
    QGuiApplication::setWindowIcon(QIcon());

    presentation.applyAppIcon();

    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), first);
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
}

TEST_F(WindowPresentationIcon, aMissingOrUnreadableIconFileChangesNothing)
{
    const QString unreadable = folder.filePath("AppIcon.png");
    writeFile(unreadable, "not an image");
    // Two ways to fail: no file at all, and a file that exists under a valid image name but cannot
    // be decoded.
    for (const QString &path : {folder.filePath("absent.png"), unreadable}) {
        SCOPED_TRACE(path.toStdString());
        QGuiApplication::setWindowIcon(QIcon());
        WindowPresentation(windowSystem, clock, path).applyAppIcon();
        EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
    }
}
