// Tasks are taken off the queue before they run, so a task may queue more without holding the lock.
#include "platform/ManualTaskDispatcher.h"

namespace vantle::platform {

void ManualTaskDispatcher::postToMain(std::function<void()> task)
{
    std::lock_guard lock(mutex);
    mainTasks.push_back(std::move(task));
}

void ManualTaskDispatcher::runOnUtility(std::function<void()> task)
{
    std::lock_guard lock(mutex);
    utilityTasks.push_back(std::move(task));
}

int ManualTaskDispatcher::runMainTasks()
{
    return drain(mainTasks);
}

int ManualTaskDispatcher::runUtilityTasks()
{
    return drain(utilityTasks);
}

int ManualTaskDispatcher::pendingMainTasks() const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(mainTasks.size());
}

int ManualTaskDispatcher::pendingUtilityTasks() const
{
    std::lock_guard lock(mutex);
    return static_cast<int>(utilityTasks.size());
}

// Takes one task per round until the queue is empty, so with two tasks queued, the first of which
// posts a third, it returns 3. A task that always queues itself again would keep it from
// returning.
int ManualTaskDispatcher::drain(std::deque<std::function<void()>> &queue)
{
    int ran = 0;
    for (;;) {
        // Declared inside the loop so that a finished task and what it captured are destroyed
        // before the next one is taken, and outside the lock.
        std::function<void()> task;
        {
            std::lock_guard lock(mutex);
            if (queue.empty())
                return ran;
            task = std::move(queue.front());
            queue.pop_front();
        }
        task();
        ++ran;
    }
}

}
