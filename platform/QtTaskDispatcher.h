// The real dispatcher: the Qt event loop of the main thread, and a thread pool for utility work.
#pragma once

#include "platform/TaskDispatcher.h"

#include <QObject>
#include <QThreadPool>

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

private:
    QThreadPool pool;
};

}
