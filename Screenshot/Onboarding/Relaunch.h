// Starting the application again after it quits ("Quit & Reopen"): the process-wide request, the new copy
// started when this one terminates, and the new copy's wait for the old one to be gone.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

// Set when the next quit should start the application again; cleared when a quit is cancelled.
inline bool relaunchAfterQuit = false;

namespace Relaunch {

// The argument that tells a new copy which process it waits for.
inline constexpr char afterOption[] = "--relaunch-after=";
// The new copy waits this long first, then until the old process is gone, at most the limit in all.
inline constexpr std::chrono::milliseconds firstWait{1000};
inline constexpr std::chrono::milliseconds waitLimit{10000};

// Starts `program` with the relaunch option naming `processId`, without a shell, its output to the null
// device; false when it could not be started.
bool startCopy(const QString &program, qint64 processId);
// True when no process with the id is left (a process that has ended but is not yet reaped counts as gone).
bool isProcessGone(qint64 processId);
// Waits `first`, then until the process is gone or `limit` has passed since the start; true when it is gone.
bool waitForProcessToEnd(qint64 processId, std::chrono::milliseconds first = firstWait,
                         std::chrono::milliseconds limit = waitLimit);
// The guide's "Quit & Reopen": asks for the relaunch, then quits through the ordinary path.
void quitAndReopen(const std::function<void()> &requestQuit);

}

// When relaunchAfterQuit is set, starts this program again, to run once this process has gone. A failure to
// start it is ignored: the application quits either way.
void relaunchApplication();
