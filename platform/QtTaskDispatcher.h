// The real dispatcher: the Qt event loop of the main thread, and a thread pool for utility work.
#pragma once

#include "platform/TaskDispatcher.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>

namespace vantle::platform {

class QtTaskDispatcher final : public QObject, public TaskDispatcher {
    Q_OBJECT

public:
    // Create it on the main thread: posted tasks run on the thread it lives on.
    explicit QtTaskDispatcher(QObject *parent = nullptr);
    // Waits for utility tasks already started; main-thread tasks not yet run are dropped.
    ~QtTaskDispatcher() override;

    void postToMain(std::function<void()> task) override;
    void runOnUtility(std::function<void()> task) override;
    void runPostedMainTasks() override;

    // Waits for the utility tasks, then runs here the main-thread tasks posted so far, and again for whatever
    // those start, until nothing is left: for the end of the program, when the event loop no longer runs but
    // what the tasks' completions touch is still there.
    void finishPending();

private:
    QThreadPool pool;
    // Main-thread tasks posted and not yet run.
    std::atomic<int> waitingForMain{0};
};

}
