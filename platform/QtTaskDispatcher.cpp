// Queued invocation on this object carries tasks to its thread; the pool is our own so destruction can wait.
#include "platform/QtTaskDispatcher.h"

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
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtTaskDispatcher::runOnUtility(std::function<void()> task)
{
    pool.start(std::move(task));
}

}
