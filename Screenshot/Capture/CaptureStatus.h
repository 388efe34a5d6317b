// The status texts of the capture flows, in one place so every flow and every test spells them the same way.
#pragma once

#include <QString>
#include <QtGlobal>

namespace CaptureStatus {

inline QString ready() { return QStringLiteral("ready"); }
inline QString selectRegion() { return QStringLiteral("select region\u2026"); }
inline QString selectWindow() { return QStringLiteral("select window\u2026"); }
inline QString noScreenAvailable() { return QStringLiteral("no screen available"); }
inline QString waitingForSystemDialog() { return QStringLiteral("waiting for the system dialog\u2026"); }
inline QString captureFailed(const QString &description) { return QStringLiteral("capture failed: ") + description; }
inline QString overlayNeverAppeared() { return captureFailed(QStringLiteral("the selection overlay never appeared")); }
inline QString cropFailed() { return QStringLiteral("crop failed"); }
// Width and height in pixels, joined by the multiplication sign.
inline QString captured(qint64 width, qint64 height)
{
    return QStringLiteral("captured %1 \u00d7 %2 px").arg(width).arg(height);
}
// Cancelled, or given up for a system dialog.
inline QString cleared() { return QString(); }

}
