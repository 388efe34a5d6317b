// The record offered for restoring after a crash; the tray menu shows its restore entry while one is set.
#pragma once

#include <QObject>
#include <QString>

class RecoveryModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString pendingRecordID READ pendingRecordID WRITE setPendingRecordID NOTIFY pendingRecordIDChanged)

public:
    explicit RecoveryModel(QObject *parent = nullptr);

    // Empty while nothing is offered: record ids are never empty.
    QString pendingRecordID() const;
    bool hasPendingRecord() const;
    // Signals only when the offer really changes.
    void setPendingRecordID(const QString &id);
    void clearPendingRecord();

signals:
    void pendingRecordIDChanged(const QString &id);

private:
    QString pending;
};
