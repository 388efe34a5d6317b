// The worker loop of SerialQueue and its synchronous hand-off.
#include "platform/SerialQueue.h"

#include <QtGlobal>
#include <pthread.h>

namespace vantle::platform {

SerialQueue::SerialQueue(std::string label)
    : name(std::move(label))
{
    worker = std::thread([this] { work(); });
    // Linux keeps 15 bytes of a thread's name: the label's last part says more than its start.
    const std::string threadName = name.substr(name.rfind('.') + 1).substr(0, 15);
    pthread_setname_np(worker.native_handle(), threadName.c_str());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

void SerialQueue::async(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_one();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == worker.get_id();
}

void SerialQueue::requireNotCurrent(const char *caller) const
{
    if (isCurrent())
        qFatal("%s called on the queue %s itself: it would wait for itself forever", caller, name.c_str());
}

void SerialQueue::requireCurrent(const char *caller) const
{
    if (!isCurrent())
        qFatal("%s called off the queue %s: it runs only there", caller, name.c_str());
}

void SerialQueue::runAndWait(std::function<void()> task)
{
    requireNotCurrent("SerialQueue::sync");
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

void SerialQueue::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (tasks.empty())
                return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
    }
}

}
