// The monitors of the desktop in Qt's screen order, which one is primary, where the pointer is, and word when
// any of it changes.
#pragma once

#include "platform/Monitor.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <optional>

namespace vantle::platform {

class MonitorProvider : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<Monitor> monitors() const = 0;
    // The pointer in device-independent pixels.
    virtual QPoint pointer() const = 0;

    // The monitor the desktop calls primary, else the first; nothing without monitors.
    std::optional<Monitor> primary() const;
    // The monitor whose frame holds the point, else the primary one.
    std::optional<Monitor> monitorAt(QPoint point) const;
    // The monitor under the pointer, else the primary one.
    std::optional<Monitor> monitorUnderPointer() const;
    // The monitor with this id as it is now; nothing once it is gone.
    std::optional<Monitor> monitorWithId(quint32 id) const;

    // Native pixels of a frame at a pixel ratio, fractions cut down, for monitors RandR does not describe.
    static QRect nativeRectFor(const QRect &frame, double pixelRatio);

signals:
    // A monitor came, went, moved or changed its size or pixel ratio.
    void monitorsChanged();

protected:
    // Index into monitors() of the primary one; -1 when the desktop names none.
    virtual int primaryIndex() const = 0;
};

}
