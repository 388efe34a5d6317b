// The hooks the application installs to run work off and back on the main thread. Stored atomically
// because utility tasks read the main-thread hook when they finish.
#include "Sources/Bridge/VantleDispatch.h"

#include <atomic>

#include "Sources/Bridge/VantleDispatchInternal.h"
#include "annotation/image/png_band_encoder.h"

namespace {

std::atomic<VantleDispatchFn> utility_hook{nullptr};
std::atomic<VantleDispatchFn> main_hook{nullptr};

void dispatch(const std::atomic<VantleDispatchFn>& hook, VantleTaskFn task, void* context) {
  if (VantleDispatchFn run = hook.load()) {
    run(task, context);
  } else {
    task(context);
  }
}

}  // namespace

extern "C" void vantle_set_dispatch_hooks(VantleDispatchFn run_on_utility, VantleDispatchFn post_to_main) {
  utility_hook.store(run_on_utility);
  main_hook.store(post_to_main);
  // The PNG encoder's helpers share the utility hook; without it every band runs on the encoding thread.
  vantle::annotation::set_png_helper_hook(run_on_utility);
}

namespace vantle::bridge {

void run_on_utility(VantleTaskFn task, void* context) { dispatch(utility_hook, task, context); }

void post_to_main(VantleTaskFn task, void* context) { dispatch(main_hook, task, context); }

}  // namespace vantle::bridge
