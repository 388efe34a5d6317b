// One row of the Recent Captures list, read from one object of the record store's listing.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

struct RecentCapture {
    QString id;
    QDateTime takenAt;
    bool saved = false;
    // The record's scene has at least one shape.
    bool edited = false;
    qint64 width = 0;
    qint64 height = 0;

    // None when the record lacks a string "id" or a numeric "created_unix_ms": such a row cannot be shown.
    static std::optional<RecentCapture> fromRecord(const QJsonObject &record);
};
