// Work a canvas hands to other threads and that someone waits for the end of (a closed canvas's last thumbnail,
// whose bake frees a picture's worth of memory when it ends): each piece holds a token while it runs, and the
// waiters run once no token is left. A token may outlive the counter it came from. GUI thread only.
#pragma once

#include <functional>
#include <memory>

class PendingWork {
public:
    using Token = std::shared_ptr<void>;

    PendingWork();
    ~PendingWork();
    PendingWork(const PendingWork &) = delete;
    PendingWork &operator=(const PendingWork &) = delete;

    // Held by a piece of work until it has ended; letting go of the last copy ends it.
    Token begin();
    // Runs now when no piece is running, else once the last running one has ended.
    void whenDone(std::function<void()> done);
    int running() const;

private:
    struct Count;
    std::shared_ptr<Count> count;
};
