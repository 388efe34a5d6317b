// The system log is created on first use, once, whichever thread gets there first.
#include "Diagnostics.h"

#include "platform/SyslogLog.h"

#include <atomic>

namespace {

std::atomic<vantle::platform::Log *> installedLog{nullptr};

vantle::platform::Log &systemLog()
{
    static vantle::platform::SyslogLog log;
    return log;
}

class ForwardingLog final : public vantle::platform::Log {
public:
    void write(const QString &message) override { logDiagnostic(message); }
};

}

void logDiagnostic(const QString &message)
{
    vantle::platform::Log *log = installedLog.load();
    (log ? *log : systemLog()).write(message);
}

void setDiagnosticLog(vantle::platform::Log *log)
{
    // The forwarding log installed as the target would hand each line back to itself.
    installedLog.store(log == &diagnosticLog() ? nullptr : log);
}

vantle::platform::Log &diagnosticLog()
{
    static ForwardingLog forwarding;
    return forwarding;
}
