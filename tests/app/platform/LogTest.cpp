// The system log writes each message through a fixed "%s" format; the in-memory double keeps lines in order.
#include "platform/LogThrottle.h"
#include "platform/MemoryLog.h"
#include "platform/SyslogLog.h"

#include <QThread>
#include <cstdarg>
#include <cstdio>
#include <gtest/gtest.h>
#include <syslog.h>
#include <vector>

using vantle::platform::LogThrottle;
using vantle::platform::MemoryLog;
using vantle::platform::SyslogLog;

namespace {

struct CapturedSyslogCall {
    int priority;
    std::string format;
    std::string formatted;
};

std::vector<CapturedSyslogCall> capturedCalls;

void captureSyslog(int priority, const char *format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    capturedCalls.push_back({priority, format, text});
}

}

TEST(SyslogLog, writesTheMessageVerbatimThroughAFixedFormat)
{
    capturedCalls.clear();
    SyslogLog log(&captureSyslog);
    const QString message = QStringLiteral("[capture] 100% done %s %n %d ünïcode");

    log.write(message);

    ASSERT_EQ(capturedCalls.size(), 1u);
    EXPECT_EQ(capturedCalls[0].format, "%s");
    EXPECT_EQ(capturedCalls[0].formatted, message.toStdString());
    EXPECT_EQ(capturedCalls[0].priority, LOG_NOTICE);
}

TEST(SyslogLog, writesNothingWhileItsLevelIsMaskedOut)
{
    capturedCalls.clear();
    SyslogLog log(&captureSyslog);
    const int previousMask = setlogmask(LOG_UPTO(LOG_WARNING));

    log.write(QStringLiteral("[settings] hidden"));
    setlogmask(previousMask);
    log.write(QStringLiteral("[settings] shown"));

    ASSERT_EQ(capturedCalls.size(), 1u);
    EXPECT_EQ(capturedCalls[0].formatted, "[settings] shown");
}

TEST(MemoryLog, keepsLinesFromSeveralThreads)
{
    MemoryLog log;
    constexpr int perThread = 200;
    QThread *first = QThread::create([&] {
        for (int i = 0; i < perThread; ++i)
            log.write(QStringLiteral("[a] %1").arg(i));
    });
    QThread *second = QThread::create([&] {
        for (int i = 0; i < perThread; ++i)
            log.write(QStringLiteral("[b] %1").arg(i));
    });
    first->start();
    second->start();
    first->wait();
    second->wait();
    delete first;
    delete second;

    EXPECT_EQ(log.lines().size(), 2 * perThread);
    log.clear();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(LogThrottle, aRepeatedLineIsWrittenOnceAnIntervalWithTheCountItHeldBack)
{
    MemoryLog log;
    LogThrottle throttle(log, std::chrono::seconds(60));
    const LogThrottle::Clock::time_point start{};
    using std::chrono::seconds;

    for (int repeat = 0; repeat < 2000; ++repeat)
        throttle.write(QStringLiteral("[instance] dropped"), start + seconds(repeat % 30));
    // Another line is not held back by the first.
    throttle.write(QStringLiteral("[instance] refused"), start + seconds(1));
    EXPECT_EQ(log.lines(), QStringList({"[instance] dropped", "[instance] refused"}));

    throttle.write(QStringLiteral("[instance] dropped"), start + seconds(61));
    throttle.write(QStringLiteral("[instance] dropped"), start + seconds(62));
    throttle.write(QStringLiteral("[instance] dropped"), start + seconds(200));
    EXPECT_EQ(log.lines(), QStringList({"[instance] dropped", "[instance] refused",
                                        "[instance] dropped (and 1999 more like it since the last such line)",
                                        "[instance] dropped (and 1 more like it since the last such line)"}));
}
