// The test double of the log: keeps every line in memory for a test to read back.
#pragma once

#include "platform/Log.h"

#include <QStringList>
#include <mutex>

namespace vantle::platform {

class MemoryLog final : public Log {
public:
    void write(const QString &message) override;
    QStringList lines() const;
    void clear();

private:
    mutable std::mutex mutex;
    QStringList written;
};

}
