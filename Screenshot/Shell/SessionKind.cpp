/*
 * Reads the environment again on each call, so no answer is cached.
 */
#include "SessionKind.h"

#include <QString>

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
