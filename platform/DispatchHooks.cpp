// The installed dispatcher is read from any thread the engine calls from, hence the atomic pointer.
#include "platform/DispatchHooks.h"

#include "platform/TaskDispatcher.h"

#include <atomic>

namespace vantle::platform {
namespace {

std::atomic<TaskDispatcher *> current{nullptr};

}

void DispatchHooks::install(TaskDispatcher *dispatcher)
{
    current.store(dispatcher);
    // The engine's own hooks lead here while a dispatcher is installed; without one it runs its tasks inline.
    vantle_set_dispatch_hooks(dispatcher ? &DispatchHooks::runOnUtility : nullptr,
                              dispatcher ? &DispatchHooks::postToMain : nullptr);
}

TaskDispatcher *DispatchHooks::installed()
{
    return current.load();
}

void DispatchHooks::postToMain(VantleTaskFn task, void *context)
{
    if (!task)
        return;
    if (TaskDispatcher *dispatcher = current.load())
        dispatcher->postToMain([task, context] { task(context); });
    else
        task(context);
}

void DispatchHooks::runOnUtility(VantleTaskFn task, void *context)
{
    if (!task)
        return;
    if (TaskDispatcher *dispatcher = current.load())
        dispatcher->runOnUtility([task, context] { task(context); });
    else
        task(context);
}

}
