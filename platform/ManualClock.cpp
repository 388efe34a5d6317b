// Timers live in a state shared with their handles, so a handle outliving the clock cancels nothing harmful.
#include "platform/ManualClock.h"

#include <algorithm>
#include <vector>

namespace vantle::platform {

struct ManualClock::State {
    struct Entry {
        quint64 id;
        std::chrono::nanoseconds due;
        std::function<void()> action;
    };

    std::chrono::nanoseconds now{0};
    quint64 nextId = 1;
    std::vector<Entry> entries;

    bool holds(quint64 id) const
    {
        return std::any_of(entries.begin(), entries.end(), [id](const Entry &entry) { return entry.id == id; });
    }

    void erase(quint64 id)
    {
        std::erase_if(entries, [id](const Entry &entry) { return entry.id == id; });
    }
};

namespace {

class ManualTimer final : public Clock::Timer {
public:
    ManualTimer(std::weak_ptr<ManualClock::State> state, quint64 id)
        : state(std::move(state))
        , id(id)
    {
    }
    ~ManualTimer() override { cancel(); }

    bool isActive() const override
    {
        const auto shared = state.lock();
        return shared && shared->holds(id);
    }

    void cancel() override
    {
        if (const auto shared = state.lock())
            shared->erase(id);
    }

private:
    std::weak_ptr<ManualClock::State> state;
    quint64 id;
};

}

ManualClock::ManualClock(QDateTime start)
    : state(std::make_shared<State>())
    , start(std::move(start))
{
}

ManualClock::~ManualClock() = default;

std::chrono::milliseconds ManualClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(state->now);
}

std::chrono::nanoseconds ManualClock::preciseNow() const
{
    return state->now;
}

QDateTime ManualClock::currentDateTime() const
{
    return start.addMSecs(now().count());
}

std::unique_ptr<Clock::Timer> ManualClock::singleShot(std::chrono::milliseconds delay, std::function<void()> action)
{
    const quint64 id = state->nextId++;
    const std::chrono::nanoseconds wait = std::max(delay, std::chrono::milliseconds(0));
    state->entries.push_back({id, state->now + wait, std::move(action)});
    return std::make_unique<ManualTimer>(state, id);
}

void ManualClock::advance(std::chrono::nanoseconds duration)
{
    const auto target = state->now + std::max(duration, std::chrono::nanoseconds(0));
    for (;;) {
        auto next = std::min_element(state->entries.begin(), state->entries.end(), [](const auto &a, const auto &b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (next == state->entries.end() || next->due > target)
            break;
        state->now = next->due;
        auto action = std::move(next->action);
        state->entries.erase(next);
        action();
    }
    state->now = target;
}

int ManualClock::pendingTimerCount() const
{
    return static_cast<int>(state->entries.size());
}

}
