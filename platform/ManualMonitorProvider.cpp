// Setting the monitors tells observers, as a real change of the desktop would.
#include "platform/ManualMonitorProvider.h"

namespace vantle::platform {

void ManualMonitorProvider::setMonitors(QList<Monitor> monitors, int primary)
{
    list = std::move(monitors);
    primaryAt = primary;
    emit monitorsChanged();
}

}
