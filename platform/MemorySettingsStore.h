// The test double of the settings store: the same typed values and signals, kept only in memory.
#pragma once

#include "platform/SettingsStore.h"

namespace vantle::platform {

class MemorySettingsStore final : public SettingsStore {
    Q_OBJECT

public:
    using SettingsStore::SettingsStore;

    // Everything stored, as it would be written to a file.
    QJsonObject values() const;

protected:
    QJsonValue storedValue(const QString &key) const override;
    void storeValue(const QString &key, const QJsonValue &value) override;

private:
    QJsonObject stored;
};

}
