// The waiters are taken out before they run, so a waiter may start new work or wait again.
#include "PendingWork.h"

#include <utility>
#include <vector>

struct PendingWork::Count {
    int running = 0;
    std::vector<std::function<void()>> waiters;

    void end()
    {
        if (--running > 0)
            return;
        const auto due = std::exchange(waiters, {});
        for (const auto &waiter : due)
            waiter();
    }
};

PendingWork::PendingWork()
    : count(std::make_shared<Count>())
{
}

PendingWork::~PendingWork() = default;

PendingWork::Token PendingWork::begin()
{
    ++count->running;
    // The token points at the count it keeps alive; its deleter ends the piece of work.
    const std::shared_ptr<Count> kept = count;
    return Token(kept.get(), [kept](void *) { kept->end(); });
}

void PendingWork::whenDone(std::function<void()> done)
{
    if (count->running == 0) {
        done();
        return;
    }
    count->waiters.push_back(std::move(done));
}

int PendingWork::running() const
{
    return count->running;
}
