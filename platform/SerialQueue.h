// One worker thread that runs tasks one at a time in the order they were queued: the record store's queue,
// so every disk write for one record happens in the order the application asked for it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace vantle::platform {

class SerialQueue {
public:
    // The label names the queue in fatal messages and, from its last dot-separated part, the worker thread.
    explicit SerialQueue(std::string label);
    // Runs every task queued so far, also those they queue, then joins the worker.
    ~SerialQueue();

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // Queues the task and returns at once; callable from any thread, the queue's own included.
    void async(std::function<void()> task);

    // Runs the function on the queue after everything queued before it and returns its result. Called on the
    // queue itself it would wait for itself forever, so the process stops with a message instead.
    template <typename Function>
    std::invoke_result_t<Function &> sync(Function &&function)
    {
        using Result = std::invoke_result_t<Function &>;
        if constexpr (std::is_void_v<Result>) {
            runAndWait([&function] { function(); });
        } else {
            std::optional<Result> result;
            runAndWait([&function, &result] { result.emplace(function()); });
            return std::move(*result);
        }
    }

    // True on the queue's worker thread.
    bool isCurrent() const;
    // Stops the process with a message naming the caller when it runs on this queue.
    void requireNotCurrent(const char *caller) const;
    // Stops the process with a message naming the caller when it runs anywhere but on this queue.
    void requireCurrent(const char *caller) const;

    const std::string &label() const { return name; }

private:
    void runAndWait(std::function<void()> task);
    void work();

    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread worker;
};

}
