// Handlers live in a table shared with their subscriptions (held weakly by them).
#include "platform/HandlerList.h"

#include <map>
#include <vector>

namespace vantle::platform {

struct HandlerList::Table {
    unsigned long long nextId = 1;
    std::map<unsigned long long, std::function<void()>> handlers;
};

namespace {

class TableSubscription final : public WindowSystem::Subscription {
public:
    TableSubscription(std::weak_ptr<HandlerList::Table> table, unsigned long long id)
        : table(std::move(table))
        , id(id)
    {
    }
    ~TableSubscription() override
    {
        if (const auto shared = table.lock())
            shared->handlers.erase(id);
    }

private:
    std::weak_ptr<HandlerList::Table> table;
    unsigned long long id;
};

}

HandlerList::HandlerList()
    : table(std::make_shared<Table>())
{
}

HandlerList::~HandlerList() = default;

std::unique_ptr<WindowSystem::Subscription> HandlerList::add(std::function<void()> handler)
{
    const auto id = table->nextId++;
    table->handlers.emplace(id, std::move(handler));
    return std::make_unique<TableSubscription>(table, id);
}

void HandlerList::runAll()
{
    const auto keepAlive = table;
    std::vector<unsigned long long> ids;
    for (const auto &entry : keepAlive->handlers)
        ids.push_back(entry.first);
    for (const auto id : ids) {
        const auto found = keepAlive->handlers.find(id);
        if (found == keepAlive->handlers.end())
            continue;
        // A copy, because the handler may remove itself while it runs.
        auto handler = found->second;
        handler();
    }
}

int HandlerList::size() const
{
    return static_cast<int>(table->handlers.size());
}

}
