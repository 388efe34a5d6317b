// Queued invocation on this object carries tasks to its thread; the pool is our own so destruction can wait.
#include "platform/QtTaskDispatcher.h"

#include <QCoreApplication>

namespace vantle::platform {

QtTaskDispatcher::QtTaskDispatcher(QObject *parent)
    : QObject(parent)
{
}

QtTaskDispatcher::~QtTaskDispatcher()
{
    pool.waitForDone();
}

void QtTaskDispatcher::postToMain(std::function<void()> task)
{
    ++waitingForMain;
    QMetaObject::invokeMethod(
        this,
        [this, task = std::move(task)] {
            --waitingForMain;
            task();
        },
        Qt::QueuedConnection);
}

void QtTaskDispatcher::runOnUtility(std::function<void()> task)
{
    pool.start(std::move(task));
}

void QtTaskDispatcher::runPostedMainTasks()
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void QtTaskDispatcher::finishPending()
{
    pool.waitForDone();
    while (waitingForMain.load() > 0) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        pool.waitForDone();
    }
}

}
