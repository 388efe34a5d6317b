// The test double of the dispatcher: both queues hold their tasks until the test runs them on its own thread.
#pragma once

#include "platform/TaskDispatcher.h"

#include <deque>
#include <mutex>

namespace vantle::platform {

class ManualTaskDispatcher final : public TaskDispatcher {
public:
    void postToMain(std::function<void()> task) override;
    void runOnUtility(std::function<void()> task) override;
    // Runs the main tasks, as the real one does; the utility tasks stay for the test.
    void runPostedMainTasks() override { runMainTasks(); }

    // Run queued tasks in order, also those queued while running, and return how many ran.
    int runMainTasks();
    int runUtilityTasks();

    int pendingMainTasks() const;
    int pendingUtilityTasks() const;

private:
    int drain(std::deque<std::function<void()>> &queue);

    mutable std::mutex mutex;
    std::deque<std::function<void()>> mainTasks;
    std::deque<std::function<void()>> utilityTasks;
};

}
