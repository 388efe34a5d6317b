// The serial queue: one task at a time in queue order from any thread, a synchronous call that returns its
// value, a stop instead of a deadlock when sync is called on the queue, and a destructor that runs what is left.
#include "platform/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using vantle::platform::SerialQueue;

TEST(SerialQueueTest, tasksRunOneAtATimeInTheOrderEachThreadQueuedThem)
{
    constexpr int threads = 4;
    constexpr int tasksPerThread = 500;
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> running{0};
    bool overlapped = false;
    {
        SerialQueue queue("test");
        std::vector<std::thread> producers;
        for (int thread = 0; thread < threads; ++thread) {
            producers.emplace_back([&, thread] {
                for (int task = 0; task < tasksPerThread; ++task) {
                    queue.async([&, thread, task] {
                        overlapped = overlapped || running.fetch_add(1) != 0;
                        seen[thread].push_back(task);
                        running.fetch_sub(1);
                    });
                }
            });
        }
        for (std::thread &producer : producers)
            producer.join();
        queue.sync([] {});
    }

    EXPECT_FALSE(overlapped);
    for (int thread = 0; thread < threads; ++thread) {
        ASSERT_EQ(seen[thread].size(), size_t(tasksPerThread));
        for (int task = 0; task < tasksPerThread; ++task)
            ASSERT_EQ(seen[thread][task], task) << "thread " << thread;
    }
}

TEST(SerialQueueTest, syncReturnsTheValueAfterEverythingQueuedBefore)
{
    SerialQueue queue("test");
    std::vector<int> order;
    queue.async([&] { order.push_back(1); });
    queue.async([&] { order.push_back(2); });

    const std::vector<int> result = queue.sync([&] { return order; });

    EXPECT_EQ(result, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.sync([] { return std::string("value"); }), "value");
}

TEST(SerialQueueTest, knowsItsOwnThread)
{
    SerialQueue queue("test");
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(queue.sync([&] { return queue.isCurrent(); }));
}

TEST(SerialQueueTest, destructionRunsEveryQueuedTaskAlsoThoseQueuedByTasks)
{
    std::vector<int> ran;
    {
        SerialQueue queue("test");
        std::atomic<bool> release{false};
        // Holds the worker so that everything below is still queued when the destructor starts.
        queue.async([&] {
            while (!release.load())
                std::this_thread::yield();
        });
        for (int task = 0; task < 100; ++task)
            queue.async([&, task] {
                ran.push_back(task);
                if (task == 99)
                    queue.async([&] { ran.push_back(100); });
            });
        release = true;
    }

    ASSERT_EQ(ran.size(), 101u);
    for (int task = 0; task <= 100; ++task)
        EXPECT_EQ(ran[task], task);
}

TEST(SerialQueueDeathTest, syncOnTheQueueItselfStopsWithAMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SerialQueue queue("selfwait");
            queue.sync([&] { queue.sync([] {}); });
        },
        "SerialQueue::sync called on the queue selfwait itself");
}
