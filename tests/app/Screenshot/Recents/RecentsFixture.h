// What the recent-capture tests share: a store over the real engine in a temporary data folder, driven with a
// manual clock and dispatcher, its diagnostics read from memory, and helpers to look at its files.
#pragma once

#include "CapturedImage.h"
#include "RecentsStore.h"
#include "TestApplication.h"
#include "platform/ManualClock.h"
#include "platform/ManualTaskDispatcher.h"
#include "platform/MemoryLog.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failure messages for the Qt strings the tests compare.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace recents_test {

// An opaque picture whose every pixel differs from its neighbours, so a lost or shifted row shows.
QImage patternImage(int width, int height);
// A new capture of the pattern, as the capture service makes one.
CapturedImage patternCapture(int width, int height);
// The start of a PNG declaring width × height RGBA pixels, then its end: a few dozen bytes that a decoder which
// believed them would answer with a gigabyte or more.
QByteArray pngDeclaring(quint32 width, quint32 height);
// The running marker's record, or an empty string.
QString openRecordIn(const QString &recentsFolder);
// The record's "meta.json" as an object.
QJsonObject metaOf(const QString &recordFolder);

class RecentsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh store in the same data folder, as at the next start of the program after a clean exit (or after
    // a crash: the marker stays).
    void reopenStore(bool cleanExit = true);
    // Waits until everything queued so far has run.
    void drain();
    // Waits for that many steps of work that queues its next step at the back when it ends (the thumbnail
    // backfill, one record a step): each wait lets one more step run.
    void drainSteps(int steps);
    QString recentsFolder() const;
    QString recordFolder(const QString &id) const;
    QString recordFile(const QString &id, const QString &name) const;
    // Records a pattern capture and waits for its files; returns its record id.
    QString recordPattern(int width = 64, int height = 48);
    QStringList listedIDs();
    // Log lines that start with the prefix.
    QStringList logLines(const QString &prefix) const;

    QTemporaryDir dataHome;
    std::unique_ptr<ScopedEnvironment> environment;
    vantle::platform::ManualClock clock;
    vantle::platform::ManualTaskDispatcher dispatcher;
    vantle::platform::MemoryLog log;
    std::unique_ptr<RecentsStore> store;
};

}
