// The test double of the monitor provider: the monitors, the primary one and the pointer are what the test sets.
#pragma once

#include "platform/MonitorProvider.h"

namespace vantle::platform {

class ManualMonitorProvider final : public MonitorProvider {
    Q_OBJECT

public:
    using MonitorProvider::MonitorProvider;

    QList<Monitor> monitors() const override { return list; }
    QPoint pointer() const override { return pointerAt; }

    // Replaces the monitors and signals the change.
    void setMonitors(QList<Monitor> monitors, int primary = -1);
    void setPointer(QPoint point) { pointerAt = point; }

protected:
    int primaryIndex() const override { return primaryAt; }

private:
    QList<Monitor> list;
    int primaryAt = -1;
    QPoint pointerAt;
};

}
