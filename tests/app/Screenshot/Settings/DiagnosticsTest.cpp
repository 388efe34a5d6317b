// logDiagnostic writes the caller's line unchanged, from any thread, to the installed log.
#include "Diagnostics.h"

#include "platform/MemoryLog.h"

#include <QThread>
#include <gtest/gtest.h>

using vantle::platform::MemoryLog;

namespace {

// Installs the log before each test and removes it afterwards. The installed log is shared by the
// process, while this one is destroyed with the fixture and must not stay installed.
class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override { setDiagnosticLog(&log); }
    void TearDown() override { setDiagnosticLog(nullptr); }

    MemoryLog log;
};

}

TEST_F(DiagnosticsTest, lineIsWrittenAsComposedWithItsAreaTag)
{
    logDiagnostic(QStringLiteral("[capture] area took 41 ms"));
    logDiagnostic(QStringLiteral("[settings] launch-at-login register failed: denied"));

    EXPECT_EQ(log.lines(), (QStringList{"[capture] area took 41 ms",
                                        "[settings] launch-at-login register failed: denied"}));
}

TEST_F(DiagnosticsTest, callableFromAnotherThread)
{
    QThread *worker = QThread::create([] { logDiagnostic(QStringLiteral("[recents] saved record")); });
    worker->start();
    // Waiting for the thread to finish makes sure the line has arrived before the log is read, and
    // that the thread object can be deleted.
    worker->wait();
    delete worker;

    EXPECT_EQ(log.lines(), QStringList{"[recents] saved record"});
}

TEST_F(DiagnosticsTest, platformPiecesWriteThroughTheInstalledLog)
{
    // Goes straight to the installed log without logDiagnostic; both routes must end in the same
    // place.
    diagnosticLog().write(QStringLiteral("[settings] cannot write /x: No space left on device"));

    EXPECT_EQ(log.lines(), QStringList{"[settings] cannot write /x: No space left on device"});
}
