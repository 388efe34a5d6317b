// The crash-recovery offer signals only when it really changes.
#include "RecoveryModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

// Drives the model through six calls and expects three signals: A, B and the first clear, each
// carrying the new ID.
TEST(RecoveryModelTest, signalsOnlyOnARealChange)
{
    RecoveryModel model;
    QSignalSpy changes(&model, &RecoveryModel::pendingRecordIDChanged);
    EXPECT_FALSE(model.hasPendingRecord());

    model.setPendingRecordID("A");
    model.setPendingRecordID("A");
    EXPECT_TRUE(model.hasPendingRecord());
    EXPECT_EQ(model.pendingRecordID(), "A");

    model.setPendingRecordID("B");
    model.clearPendingRecord();
    model.clearPendingRecord();
    // An empty string that is not null must count as the cleared state already reached, or a
    // fourth signal would appear.
    model.setPendingRecordID(QString(""));

    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0][0].toString(), "A");
    EXPECT_EQ(changes[1][0].toString(), "B");
    EXPECT_EQ(changes[2][0].toString(), "");
    EXPECT_FALSE(model.hasPendingRecord());
}
