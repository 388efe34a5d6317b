// The C hooks the engine interface takes hand tasks to the installed dispatcher: the Qt one runs them on the
// main thread's event loop or on a pool thread, the manual one when the test drains its queues.
#include "platform/DispatchHooks.h"
#include "platform/ManualTaskDispatcher.h"
#include "platform/QtTaskDispatcher.h"

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include "TestApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>
#include <atomic>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

using vantle::platform::DispatchHooks;
using vantle::platform::ManualTaskDispatcher;
using vantle::platform::QtTaskDispatcher;

namespace {

struct TaskRecord {
    std::atomic<int> runs{0};
    std::atomic<QThread *> thread{nullptr};
};

void recordTask(void *context)
{
    auto *record = static_cast<TaskRecord *>(context);
    record->thread.store(QThread::currentThread());
    ++record->runs;
}

class DispatchHooksTest : public ::testing::Test {
protected:
    void TearDown() override { DispatchHooks::install(nullptr); }
};

}

TEST_F(DispatchHooksTest, withoutADispatcherTasksRunAtOnceOnTheCallingThread)
{
    TaskRecord posted;
    TaskRecord utility;

    DispatchHooks::postToMain(&recordTask, &posted);
    DispatchHooks::runOnUtility(&recordTask, &utility);

    EXPECT_EQ(posted.runs, 1);
    EXPECT_EQ(utility.runs, 1);
    EXPECT_EQ(posted.thread.load(), QThread::currentThread());
}

TEST_F(DispatchHooksTest, manualDispatcherHoldsTasksUntilDrained)
{
    ManualTaskDispatcher dispatcher;
    DispatchHooks::install(&dispatcher);
    TaskRecord posted;
    TaskRecord utility;

    DispatchHooks::postToMain(&recordTask, &posted);
    DispatchHooks::runOnUtility(&recordTask, &utility);
    EXPECT_EQ(posted.runs, 0);
    EXPECT_EQ(dispatcher.pendingMainTasks(), 1);
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 1);

    EXPECT_EQ(dispatcher.runUtilityTasks(), 1);
    EXPECT_EQ(utility.runs, 1);
    EXPECT_EQ(posted.runs, 0);
    EXPECT_EQ(dispatcher.runMainTasks(), 1);
    EXPECT_EQ(posted.runs, 1);
}

TEST_F(DispatchHooksTest, manualDispatcherRunsTasksQueuedWhileDraining)
{
    ManualTaskDispatcher dispatcher;
    std::vector<int> order;
    dispatcher.postToMain([&] {
        order.push_back(1);
        dispatcher.postToMain([&] { order.push_back(3); });
    });
    dispatcher.postToMain([&] { order.push_back(2); });

    EXPECT_EQ(dispatcher.runMainTasks(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(DispatchHooksTest, nullTaskIsIgnored)
{
    ManualTaskDispatcher dispatcher;
    DispatchHooks::install(&dispatcher);

    DispatchHooks::postToMain(nullptr, nullptr);
    DispatchHooks::runOnUtility(nullptr, nullptr);

    EXPECT_EQ(dispatcher.pendingMainTasks(), 0);
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 0);
}

TEST_F(DispatchHooksTest, qtDispatcherRunsUtilityWorkOffTheMainThreadAndPostsBackToIt)
{
    ensureApplication();
    QtTaskDispatcher dispatcher;
    DispatchHooks::install(&dispatcher);
    TaskRecord utility;
    TaskRecord posted;

    // The shape of an engine completion: work on a utility thread that posts its result to the main thread.
    dispatcher.runOnUtility([&] {
        recordTask(&utility);
        DispatchHooks::postToMain(&recordTask, &posted);
    });

    EXPECT_TRUE(QTest::qWaitFor([&] { return posted.runs.load() == 1; }, 5000));
    EXPECT_EQ(utility.runs, 1);
    EXPECT_NE(utility.thread.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(posted.thread.load(), QCoreApplication::instance()->thread());
}

TEST_F(DispatchHooksTest, qtDispatcherRunsMainTasksInPostingOrderOnlyFromTheEventLoop)
{
    ensureApplication();
    QtTaskDispatcher dispatcher;
    std::vector<int> order;

    dispatcher.postToMain([&] { order.push_back(1); });
    dispatcher.postToMain([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());

    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// The engine's encodes go through the installed dispatcher: none runs until the test drains the queue.
TEST_F(DispatchHooksTest, engineExportsRunOnTheInstalledDispatcher)
{
    ManualTaskDispatcher dispatcher;
    DispatchHooks::install(&dispatcher);
    VantleDoc doc = vantle_doc_create(4, 4);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0xff);
    std::optional<bool> outcome;
    const QString path = QDir::temp().filePath("vantle-dispatch-test.png");
    vantle_export_to_file(doc, pixels.data(), 4, 4, 16, QFile::encodeName(path).constData(), 1.0f, 90, false,
                          [](bool ok, VantleWriteFailure, void *context) {
                              *static_cast<std::optional<bool> *>(context) = ok;
                          },
                          &outcome);
    vantle_doc_destroy(doc);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 1);
    dispatcher.runUtilityTasks();
    EXPECT_FALSE(outcome);
    dispatcher.runMainTasks();
    EXPECT_EQ(outcome, true);
    QFile::remove(path);

    // Without a dispatcher the engine works inline again.
    DispatchHooks::install(nullptr);
    doc = vantle_doc_create(4, 4);
    outcome.reset();
    vantle_export_to_file(doc, pixels.data(), 4, 4, 16, QFile::encodeName(path).constData(), 1.0f, 90, false,
                          [](bool ok, VantleWriteFailure, void *context) {
                              *static_cast<std::optional<bool> *>(context) = ok;
                          },
                          &outcome);
    vantle_doc_destroy(doc);
    EXPECT_EQ(outcome, true);
    QFile::remove(path);
}

// At the end of the program the event loop no longer runs: what the utility tasks post back, and what those
// posts start in turn, still runs on the main thread before the dispatcher's owner goes.
TEST_F(DispatchHooksTest, qtDispatcherFinishesPendingWorkWithoutTheEventLoop)
{
    ensureApplication();
    QtTaskDispatcher dispatcher;
    DispatchHooks::install(&dispatcher);
    TaskRecord first;
    TaskRecord second;
    std::pair<TaskRecord *, TaskRecord *> records{&first, &second};
    dispatcher.runOnUtility([&] {
        DispatchHooks::postToMain(
            [](void *context) {
                auto *both = static_cast<std::pair<TaskRecord *, TaskRecord *> *>(context);
                recordTask(both->first);
                DispatchHooks::runOnUtility([](void *next) { DispatchHooks::postToMain(&recordTask, next); },
                                            both->second);
            },
            &records);
    });

    dispatcher.finishPending();

    EXPECT_EQ(first.runs, 1);
    EXPECT_EQ(second.runs, 1);
    EXPECT_EQ(first.thread.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(second.thread.load(), QCoreApplication::instance()->thread());
}
