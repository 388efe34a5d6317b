// Register and unregister share one path: count the call, fail once when told to, else set the flag.
#include "platform/MemoryLoginItem.h"

namespace vantle::platform {

bool MemoryLoginItem::isRegistered() const
{
    return registered;
}

bool MemoryLoginItem::registerItem(QString *error)
{
    return apply(true, error);
}

bool MemoryLoginItem::unregisterItem(QString *error)
{
    return apply(false, error);
}

void MemoryLoginItem::failNextCall(const QString &description)
{
    pendingFailure = description;
}

int MemoryLoginItem::callCount() const
{
    return calls;
}

bool MemoryLoginItem::apply(bool shouldBeRegistered, QString *error)
{
    ++calls;
    if (!pendingFailure.isNull()) {
        if (error)
            *error = pendingFailure;
        pendingFailure = QString();
        return false;
    }
    registered = shouldBeRegistered;
    return true;
}

}
