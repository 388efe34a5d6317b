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

    bool storedValuesWereUnreadable() const override { return unreadable; }
    // Plays a store whose file could not be read at start.
    void setStoredValuesUnreadable(bool value) { unreadable = value; }

protected:
    QJsonValue storedValue(const QString &key) const override;
    void storeValue(const QString &key, const QJsonValue &value) override;

private:
    QJsonObject stored;
    bool unreadable = false;
};

}
