// Relaunching: the new copy's wait for the old process (gone at once, gone later, never gone within the
// limit, an ended but unreaped child) and the relaunch option on the command line.
#include "Relaunch.h"
#include "ShellCommandLine.h"
#include "TestApplication.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

pid_t child(std::chrono::milliseconds life)
{
    const pid_t pid = fork();
    if (pid == 0) {
        usleep(useconds_t(std::chrono::microseconds(life).count()));
        _exit(0);
    }
    return pid;
}

}

TEST(RelaunchTest, waitsForTheOldProcessWithinTheLimit)
{
    ensureApplication();
    EXPECT_TRUE(Relaunch::isProcessGone(0));
    EXPECT_FALSE(Relaunch::isProcessGone(getpid()));

    // Taken before the fork: on a busy machine the child may sleep a while before the parent runs again.
    const auto start = std::chrono::steady_clock::now();
    const pid_t shortLived = child(150ms);
    EXPECT_TRUE(Relaunch::waitForProcessToEnd(shortLived, 50ms, 5s)) << "an ended, unreaped child counts as gone";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
    waitpid(shortLived, nullptr, 0);

    const pid_t longLived = child(3s);
    EXPECT_FALSE(Relaunch::waitForProcessToEnd(longLived, 50ms, 300ms));
    kill(longLived, SIGKILL);
    waitpid(longLived, nullptr, 0);
}

TEST(RelaunchTest, theCommandLineKnowsTheRelaunchOption)
{
    struct Case {
        const char *name;
        QStringList arguments;
        std::optional<qint64> after;
        QStringList files;
    } cases[] = {
        {"a process id", {QStringLiteral("--relaunch-after=4242")}, 4242, {}},
        {"not a number", {QStringLiteral("--relaunch-after=12x")}, std::nullopt, {}},
        {"no value", {QStringLiteral("--relaunch-after=")}, std::nullopt, {}},
        {"negative", {QStringLiteral("--relaunch-after=-3")}, std::nullopt, {}},
        {"after --: a file", {QStringLiteral("--"), QStringLiteral("--relaunch-after=5")}, std::nullopt,
         {QStringLiteral("/work/--relaunch-after=5")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ShellCommandLine line = ShellCommandLine::parse(c.arguments, QStringLiteral("/work"));
        EXPECT_EQ(line.relaunchAfter, c.after);
        EXPECT_EQ(line.files, c.files);
    }
}
