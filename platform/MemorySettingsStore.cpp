// Keeps the stored values in one JSON object, the same shape the file store writes.
#include "platform/MemorySettingsStore.h"

namespace vantle::platform {

QJsonObject MemorySettingsStore::values() const
{
    return stored;
}

QJsonValue MemorySettingsStore::storedValue(const QString &key) const
{
    return stored.value(key);
}

void MemorySettingsStore::storeValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        stored.remove(key);
    else
        stored.insert(key, value);
}

}
