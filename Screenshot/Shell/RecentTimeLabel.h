// The time a recent capture is listed under: "Today 09:05", "Yesterday 18:30", else "3 Mar 14:20", by the
// calendar dates of the local time zone, month names in the system's language.
#pragma once

#include <QDateTime>
#include <QString>

QString recentTimeLabel(const QDateTime &takenAt, const QDateTime &now = QDateTime::currentDateTime());
