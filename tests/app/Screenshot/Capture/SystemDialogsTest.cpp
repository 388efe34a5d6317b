// The detector over a fixture window list: dialogs of other programs over the capture monitor count, those in
// the baseline, our own, those elsewhere or without a process id do not; hits log in one line.
#include "SystemDialogs.h"

#include "Diagnostics.h"

#include "platform/FixtureWindowList.h"
#include "platform/MemoryLog.h"

#include <gtest/gtest.h>

using vantle::platform::ListedWindow;

namespace {

constexpr qint64 ownPid = 4242;
const QRect leftMonitor(0, 0, 1920, 1080);
const QRect rightMonitor(1920, 0, 1280, 1024);

ListedWindow window(quint32 number, std::optional<qint64> pid, QStringList types, QRect bounds,
                    QStringList states = {}, std::optional<QString> windowClass = QStringLiteral("Polkit"))
{
    ListedWindow w;
    w.number = number;
    w.processId = pid;
    w.windowClass = std::move(windowClass);
    for (QString &type : types)
        type.prepend("_NET_WM_WINDOW_TYPE_");
    for (QString &state : states)
        state.prepend("_NET_WM_STATE_");
    w.types = types;
    w.states = states;
    w.bounds = bounds;
    return w;
}

TEST(SystemDialogs, whichWindowsAreDialogsOverTheCaptureMonitor)
{
    struct Row {
        const char *name;
        ListedWindow window;
        WindowBaseline baseline;
        QRect monitor;
        bool counts;
    } rows[] = {
        {"dialog of another program", window(10, 7, {"DIALOG"}, {100, 100, 300, 200}), {}, leftMonitor, true},
        {"notification", window(11, 7, {"NOTIFICATION"}, {1700, 20, 200, 80}), {}, leftMonitor, true},
        {"modal normal window", window(12, 7, {"NORMAL"}, {10, 10, 50, 50}, {"MODAL"}), {}, leftMonitor, true},
        {"plain normal window", window(13, 7, {"NORMAL"}, {10, 10, 50, 50}), {}, leftMonitor, false},
        {"already up at the start", window(14, 7, {"DIALOG"}, {100, 100, 300, 200}), {14}, leftMonitor, false},
        {"our own dialog", window(15, ownPid, {"DIALOG"}, {100, 100, 300, 200}), {}, leftMonitor, false},
        {"no process id", window(16, std::nullopt, {"DIALOG"}, {100, 100, 300, 200}), {}, leftMonitor, false},
        {"on the other monitor", window(17, 7, {"DIALOG"}, {2000, 100, 300, 200}), {}, leftMonitor, false},
        {"reaching into the monitor", window(18, 7, {"DIALOG"}, {1800, 100, 300, 200}), {}, rightMonitor, true},
        {"touching the edge only", window(19, 7, {"DIALOG"}, {1620, 100, 300, 200}), {}, rightMonitor, false},
        {"empty bounds", window(20, 7, {"DIALOG"}, {100, 100, 0, 0}), {}, leftMonitor, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto hits = SystemDialogs::systemDialogs({row.window}, row.baseline, ownPid, row.monitor);
        EXPECT_EQ(hits.size(), row.counts ? 1u : 0u);
        if (!hits.empty()) {
            EXPECT_EQ(hits[0].frame, *row.window.bounds);
        }
    }
}

TEST(SystemDialogs, windowWithoutBoundsIsSkipped)
{
    ListedWindow w = window(30, 7, {"DIALOG"}, {});
    w.bounds.reset();
    EXPECT_TRUE(SystemDialogs::systemDialogs({w}, {}, ownPid, leftMonitor).empty());
}

class SystemDialogsLogTest : public ::testing::Test {
protected:
    void SetUp() override { setDiagnosticLog(&log); }
    void TearDown() override { setDiagnosticLog(nullptr); }

    vantle::platform::FixtureWindowList windows;
    vantle::platform::MemoryLog log;
    SystemDialogs dialogs{windows, ownPid};
};

TEST_F(SystemDialogsLogTest, baselineHoldsTheDialogsUpAtTheStartAndNeverReportsThem)
{
    windows.setWindows({window(40, 7, {"DIALOG"}, {0, 0, 100, 100}), window(41, 7, {"NORMAL"}, {0, 0, 100, 100})});
    const WindowBaseline baseline = dialogs.notificationAlertBaseline();
    EXPECT_EQ(baseline, WindowBaseline({40}));

    EXPECT_FALSE(dialogs.systemDialogOverCaptureScreen(baseline, leftMonitor, "[region] before present"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SystemDialogsLogTest, twoHitsLogInOneLine)
{
    windows.setWindows({window(0x1a00003, 77, {"DIALOG"}, {10, 20, 300, 200}),
                        window(0x1c00005, 78, {"NOTIFICATION"}, {1600, 30, 250, 60}, {}, std::nullopt)});

    EXPECT_TRUE(dialogs.systemDialogOverCaptureScreen({}, leftMonitor, "[region] before present"));

    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0], "[region] before present: system dialog over the capture screen — owner=Polkit "
                              "layer=dialog number=27262979 pid=77 bounds=10,20 300x200; owner=? layer=notification "
                              "number=29360133 pid=78 bounds=1600,30 250x60 (#422)");
}

TEST_F(SystemDialogsLogTest, promptIsANewWindowAboveOthersOrADialogOfAnotherProcess)
{
    windows.setWindows({window(50, 7, {"NORMAL"}, {0, 0, 10, 10}, {"ABOVE"})});
    const WindowBaseline baseline = dialogs.onScreenWindowNumbers();
    EXPECT_FALSE(dialogs.systemPromptIsUp(baseline, "[permission] after request"));

    windows.add(window(51, std::nullopt, {"DIALOG"}, {0, 0, 10, 10}));
    windows.add(window(52, ownPid, {"DIALOG"}, {0, 0, 10, 10}));
    windows.add(window(53, 9, {"NORMAL"}, {0, 0, 10, 10}));
    windows.add(window(54, 9, {"NORMAL"}, {0, 0, 10, 10}, {"ABOVE"}, QStringLiteral("Prompt")));

    EXPECT_TRUE(dialogs.systemPromptIsUp(baseline, "[permission] after request"));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0],
              "[permission] after request: system prompt up — owner=Polkit layer=dialog; owner=Prompt layer=normal");
}

TEST_F(SystemDialogsLogTest, emptyWindowListFindsNothing)
{
    EXPECT_TRUE(dialogs.notificationAlertBaseline().isEmpty());
    EXPECT_TRUE(dialogs.onScreenWindowNumbers().isEmpty());
    EXPECT_FALSE(dialogs.systemDialogOverCaptureScreen({}, leftMonitor, "[region]"));
    EXPECT_FALSE(dialogs.systemPromptIsUp({}, "[permission]"));
    EXPECT_TRUE(log.lines().isEmpty());
}

}
