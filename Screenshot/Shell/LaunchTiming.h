// How long the launch took, split into the time before main, from the application object to the end of the
// first start-up steps, and the rest of start-up; written once as one log line.
#pragma once

#include <QString>
#include <optional>

namespace LaunchTiming {

// Set by the program entry when the application object is made: the monotonic time and the wall-clock time,
// both in seconds. The monotonic stamp stays 0 until set, and no line is written before.
inline double appInitMediaTime = 0;
inline double appInitWallTime = 0;

// Sets both stamps to now.
void takeAppInitStamps();

// The launch line, or none when the monotonic stamp is not positive. All times in seconds; `processStart` and
// `initWall` are wall-clock times, the others monotonic ones. A pre-main part below 0 counts as 0.
std::optional<QString> line(double initMedia, double initWall, double processStart, double didFinishMedia,
                            double now);

// This process's start in wall-clock seconds since 1970, from its start tick in the process table and the
// boot time; `fallback` when either cannot be read.
double processStartTime(double fallback, const QString &processStat = QStringLiteral("/proc/self/stat"),
                        const QString &systemStat = QStringLiteral("/proc/stat"));

}
