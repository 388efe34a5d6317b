// openlog keeps the identifier pointer, so it is a constant that lives as long as the process.
#include "platform/SyslogLog.h"

#include "platform/XdgPaths.h"

#include <mutex>
#include <syslog.h>

namespace vantle::platform {

SyslogLog::SyslogLog(Writer writer)
    : writer(writer ? writer : &::syslog)
{
    static std::once_flag opened;
    std::call_once(opened, [] { openlog(bundleIdentifier, LOG_PID, LOG_USER); });
}

int SyslogLog::priority()
{
    return LOG_NOTICE;
}

void SyslogLog::write(const QString &message)
{
    if ((setlogmask(0) & LOG_MASK(priority())) == 0)
        return;
    writer(priority(), "%s", message.toUtf8().constData());
}

}
