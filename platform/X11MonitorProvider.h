// Monitors from Qt's screens (their order, frames and pixel ratios) joined by name with the X server's RandR
// monitors (their name atoms, native rectangles and the primary flag).
#pragma once

#include "platform/MonitorProvider.h"

class QScreen;

namespace vantle::platform {

class X11MonitorProvider final : public MonitorProvider {
    Q_OBJECT

public:
    // Create it after the QGuiApplication.
    explicit X11MonitorProvider(QObject *parent = nullptr);

    QList<Monitor> monitors() const override;
    QPoint pointer() const override;

protected:
    int primaryIndex() const override;

private:
    void watch(QScreen *screen);
};

}
