// The diagnostics log as the application sees it: one call a line, callable from any thread.
#pragma once

#include <QString>

namespace vantle::platform {

class Log {
public:
    virtual ~Log() = default;
    // Writes the message as it stands, adding nothing; implementations must be safe to call from any thread.
    virtual void write(const QString &message) = 0;
};

}
