// Handing a task to the application's utility threads or its main thread, through the installed hooks
// (at once on the calling thread when none is installed).
#pragma once

#include "Sources/Bridge/VantleDispatch.h"

namespace vantle::bridge {

void run_on_utility(VantleTaskFn task, void* context);
void post_to_main(VantleTaskFn task, void* context);

}  // namespace vantle::bridge
