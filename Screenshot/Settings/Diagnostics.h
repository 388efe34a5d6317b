// The one way the application writes a diagnostic line: to the system log, or to the log a test installs.
// Callers compose the whole line, starting with a bracketed area tag such as "[settings] ".
#pragma once

#include <QString>

namespace vantle::platform {
class Log;
}

// Callable from any thread; adds nothing to the message.
void logDiagnostic(const QString &message);

// A log that hands every line to logDiagnostic, for platform pieces that take a Log (the settings store):
// their lines follow the log installed at the time they write.
vantle::platform::Log &diagnosticLog();

// Routes diagnostics to the given log (a test's in-memory log); nullptr goes back to the system log.
void setDiagnosticLog(vantle::platform::Log *log);
