// Reading a listing object into a row; every field but the id and the creation time has a plain default.
#include "RecentCapture.h"

#include "RecentsStore.h"

#include <QJsonValue>
#include <cmath>

namespace {

// Milliseconds are whole numbers, but a hand-edited file may hold a fraction or a number far out of range.
std::optional<qint64> wholeMilliseconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double limit = 9.0e15;  // beyond any date QDateTime keeps, and exact in a double
    if (!std::isfinite(number) || std::fabs(number) > limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

}

std::optional<RecentCapture> RecentCapture::fromRecord(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    const std::optional<qint64> created = wholeMilliseconds(record.value(QStringLiteral("created_unix_ms")));
    if (!id.isString() || !created)
        return std::nullopt;
    const RecentsStore::AppInfo app = RecentsStore::appInfo(RecentsStore::appObject(record));
    RecentCapture capture;
    capture.id = id.toString();
    capture.takenAt = QDateTime::fromMSecsSinceEpoch(*created, Qt::UTC);
    capture.saved = record.value(QStringLiteral("saved")).toBool(false);
    capture.edited = app.hasAnnotations;
    capture.width = app.width;
    capture.height = app.height;
    return capture;
}
