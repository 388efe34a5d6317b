// The system log through syslog(3), under the bundle identifier, at the notice level.
#pragma once

#include "platform/Log.h"

namespace vantle::platform {

class SyslogLog final : public Log {
public:
    // The writer is syslog(3) itself; a test passes its own to see what would be written.
    using Writer = void (*)(int priority, const char *format, ...);

    explicit SyslogLog(Writer writer = nullptr);

    // Does nothing when the notice level is masked out; the message is never used as a format.
    void write(const QString &message) override;

    // The level every line is written at.
    static int priority();

private:
    Writer writer;
};

}
