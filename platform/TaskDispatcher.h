// Where work runs off the caller's thread: tasks posted to the main thread's event loop, and tasks run on a
// utility thread. The engine interface reaches it through the two C hooks of DispatchHooks.
#pragma once

#include <functional>

namespace vantle::platform {

class TaskDispatcher {
public:
    virtual ~TaskDispatcher() = default;
    // Queues the task for the main thread; callable from any thread. Tasks run in the order they were posted.
    virtual void postToMain(std::function<void()> task) = 0;
    // Runs the task on a utility thread; callable from any thread.
    virtual void runOnUtility(std::function<void()> task) = 0;
    // Main thread, for a caller that must wait there for work it handed out: runs the main-thread tasks posted
    // so far, and those they post, so that work passing through the main thread moves on meanwhile. A dispatcher
    // whose tasks only a test runs does nothing.
    virtual void runPostedMainTasks() {}
};

}
