// The crash-recovery offer as an observable model.
#include "RecoveryModel.h"

RecoveryModel::RecoveryModel(QObject *parent)
    : QObject(parent)
{
}

QString RecoveryModel::pendingRecordID() const
{
    return pending;
}

bool RecoveryModel::hasPendingRecord() const
{
    return !pending.isEmpty();
}

void RecoveryModel::setPendingRecordID(const QString &id)
{
    if (id == pending)
        return;
    // The value is stored before the signal goes out, so a slot that calls hasPendingRecord()
    // already sees the new offer, or its absence after clearPendingRecord().
    pending = id;
    emit pendingRecordIDChanged(pending);
}

void RecoveryModel::clearPendingRecord()
{
    setPendingRecordID(QString());
}
