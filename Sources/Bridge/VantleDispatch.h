/* The two hooks through which the engine interface hands work to threads it does not own: the engine starts
 * no threads, so the application installs one function that runs a task on a utility thread and one that
 * posts a task to the main thread. Tests install a queue they drain by hand. */
#ifndef VANTLE_DISPATCH_H
#define VANTLE_DISPATCH_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*VantleTaskFn)(void *context);
typedef void (*VantleDispatchFn)(VantleTaskFn task, void *context);

/* Installs both hooks; either may be null to go back to running the task at once on the calling thread. */
void vantle_set_dispatch_hooks(VantleDispatchFn run_on_utility, VantleDispatchFn post_to_main);

#ifdef __cplusplus
}
#endif

#endif
