// A record store of the tests' own: it keeps every call the canvas makes, in order, and holds the answers to
// afterQueuedWork until the test lets the queued work end.
#pragma once

#include "CapturedImage.h"
#include "RecentsSink.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class RecordingRecentsSink final : public RecentsSink {
public:
    void recordCapture(const CapturedImage &, const QString &id) override { calls << "record " + id; }
    void setOpenRecord(const QString &id) override { calls << "open " + id; }
    void saveScene(const QString &id, const QString &json, QSize imageSize) override
    {
        calls << "scene " + id;
        lastScene = json;
        lastImageSize = imageSize;
    }
    void markSaved(const QString &id) override { calls << "saved " + id; }
    // The file is left for the test to read; the test removes it.
    void updateThumbnail(const QString &id, const QString &path, bool) override
    {
        calls << "thumbnail " + id;
        thumbnailPaths << path;
    }
    void afterQueuedWork(std::function<void()> done) override { queuedWorkWaiters.push_back(std::move(done)); }
    // Ends the work queued so far: answers every afterQueuedWork asked before; returns how many.
    int finishQueuedWork()
    {
        const auto due = std::exchange(queuedWorkWaiters, {});
        for (const auto &waiter : due)
            waiter();
        return int(due.size());
    }
    AutosaveFlushable *activeEditor() const override { return qobject_cast<AutosaveFlushable *>(editor.data()); }
    void setActiveEditor(QObject *newEditor) override { editor = newEditor; }

    QStringList calls;
    QString lastScene;
    QSize lastImageSize;
    QStringList thumbnailPaths;
    QPointer<QObject> editor;
    std::vector<std::function<void()>> queuedWorkWaiters;
};
