#include "RecentTimeLabel.h"

#include <QLocale>

QString recentTimeLabel(const QDateTime &takenAt, const QDateTime &now)
{
    const QLocale locale = QLocale::system();
    const QDateTime local = takenAt.toLocalTime();
    const QString time = locale.toString(local.time(), QStringLiteral("HH:mm"));
    // Calendar dates, not 24-hour spans: a capture from 23:59 is "Yesterday" one minute after midnight.
    const qint64 daysAgo = local.date().daysTo(now.toLocalTime().date());
    if (daysAgo == 0)
        return QStringLiteral("Today ") + time;
    if (daysAgo == 1)
        return QStringLiteral("Yesterday ") + time;
    return locale.toString(local, QStringLiteral("d MMM HH:mm"));
}
