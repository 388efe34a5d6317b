// The two C hooks the engine interface takes (VantleDispatchFn): they hand the engine's tasks to the installed
// TaskDispatcher, and run them at once on the calling thread while none is installed.
#pragma once

#include "Sources/Bridge/VantleDispatch.h"

namespace vantle::platform {

class TaskDispatcher;

class DispatchHooks {
public:
    // Installs the dispatcher the hooks forward to and connects the engine's hooks to them; nullptr makes them
    // run tasks at once. The dispatcher must outlive every task handed to the hooks while it is installed.
    static void install(TaskDispatcher *dispatcher);
    static TaskDispatcher *installed();

    static void postToMain(VantleTaskFn task, void *context);
    static void runOnUtility(VantleTaskFn task, void *context);
};

}
