// The launch line: its budget suffix from 1000.1 ms on, no line before the application object was stamped, a
// negative pre-main part counted as 0, and the process's start read from the process table.
#include "LaunchTiming.h"
#include "ShellCommandLine.h"
#include "TestApplication.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// Checks the launch timing and the command line parser by feeding them fixed values and comparing
// whole results. The timing line is a pure function of five times, so a table of numbers covers
// it. The process start is read from files the test writes into a temporary folder, then once from
// the real system. The parser gets its working directory as an argument, so no case depends on
// where the test runs.
TEST(LaunchLine, budgetAndEdgeTable)
{
    // All times are in seconds. initMedia, didFinish and now share one clock; initWall and
    // processStart share another, and only differences within a clock are meaningful.
    struct Case {
        const char *name;
        double initMedia, initWall, processStart, didFinish, now;
        std::optional<QString> line;
    };
    const QString over = QStringLiteral("  \u26A0\uFE0F OVER 1000ms BUDGET");
    // In "pre-main counts", 500.5 - 500 gives 500 ms, 10.25 - 10 gives 250 and 10.5 - 10.25 gives
    // 250: together exactly 1000.0, so no suffix.
    const Case cases[] = {
        {"exactly the budget", 10, 500, 500, 10.25, 11,
         QStringLiteral("[launch] cold start 1000.0 ms  (premain 0.0  init\u2192didFinish 250.0  didFinish 750.0)")},
        {"just over", 10, 500, 500, 10.25, 11.0001,
         QStringLiteral("[launch] cold start 1000.1 ms  (premain 0.0  init\u2192didFinish 250.0  didFinish 750.1)")
             + over},
        {"pre-main counts", 10, 500.5, 500, 10.25, 10.5,
         QStringLiteral("[launch] cold start 1000.0 ms  (premain 500.0  init\u2192didFinish 250.0  didFinish 250.0)")},
        {"negative pre-main is 0", 10, 499, 500, 10.1, 10.2,
         QStringLiteral("[launch] cold start 200.0 ms  (premain 0.0  init\u2192didFinish 100.0  didFinish 100.0)")},
        {"not stamped", 0, 500, 500, 10.1, 10.2, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LaunchTiming::line(c.initMedia, c.initWall, c.processStart, c.didFinish, c.now), c.line) << c.name;
}

TEST(LaunchLine, theProcessStartComesFromItsStartTickAndTheBootTime)
{
    ensureApplication();
    QTemporaryDir folder;
    // The tick rate differs between systems; multiplying by it keeps the start at 250 seconds
    // after boot on each.
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    // A command name with spaces and parentheses must not shift the fields.
    QByteArray stat = "4242 (odd) name (x) S 1 4242 4242 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 ";
    // The start tick is field 22, counted with the whole parenthesised name as field 2. Boot at
    // 1700000000 plus 250 seconds gives the 1700000250 expected below.
    stat += QByteArray::number(qint64(250 * ticks)) + " 1000 200 18446744073709551615\n";
    writeFile(folder.path() + "/stat", stat);
    writeFile(folder.path() + "/system", "cpu 1 2 3\nbtime 1700000000\nprocesses 9\n");
    EXPECT_DOUBLE_EQ(LaunchTiming::processStartTime(-1, folder.path() + "/stat", folder.path() + "/system"),
                     1700000250.0);
    // Unreadable tables give the fallback, so the pre-main part reads 0.
    EXPECT_EQ(LaunchTiming::processStartTime(-1, folder.path() + "/none", folder.path() + "/system"), -1);
    // Without a btime line the start tick has nothing to be added to, so the fallback comes back
    // here too.
    writeFile(folder.path() + "/nobtime", "cpu 1 2 3\n");
    EXPECT_EQ(LaunchTiming::processStartTime(-1, folder.path() + "/stat", folder.path() + "/nobtime"), -1);
    // This process's own start lies in the past.
    const double own = LaunchTiming::processStartTime(-1);
    EXPECT_GT(own, 1.6e9);
    // The current time is cut to whole seconds, so one second of slack keeps a process started
    // just now from failing.
    EXPECT_LE(own, double(QDateTime::currentSecsSinceEpoch()) + 1);
}

TEST(ShellCommandLine, filesAreMadeAbsoluteAndOptionsSorted)
{
    struct Case {
        QStringList arguments;
        QStringList files;
        bool login;
    };
    // A lone "-" is dropped like an unknown option, while after "--" even a name with leading
    // dashes is a file.
    const Case cases[] = {
        {{}, {}, false},
        {{"shot.png", "/abs/b.png", "../up.png"}, {"/work/dir/shot.png", "/abs/b.png", "/work/up.png"}, false},
        {{"--launched-at-login"}, {}, true},
        {{"--unknown", "-x", "-", "a.png"}, {"/work/dir/a.png"}, false},
        {{"--", "--not-an-option.png"}, {"/work/dir/--not-an-option.png"}, false},
    };
    for (const Case &c : cases) {
        const ShellCommandLine line = ShellCommandLine::parse(c.arguments, "/work/dir");
        EXPECT_EQ(line.files, c.files) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.loginLaunch, c.login) << c.arguments.join(' ').toStdString();
    }
}
