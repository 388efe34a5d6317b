// One monitor as the capture sees it: where it sits for Qt's device-independent pixels, and where its pixels
// sit in the X screen.
#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

namespace vantle::platform {

struct Monitor {
    // The RandR name atom of the monitor (0 where RandR names none): stable while the monitor stays connected.
    quint32 id = 0;
    QString name;
    // Device-independent pixels, as Qt lays out windows.
    QRect frame;
    // Native pixels of the root window: what a grab of this monitor reads.
    QRect nativeRect;
    double pixelRatio = 1.0;

    bool operator==(const Monitor &) const = default;
};

}
