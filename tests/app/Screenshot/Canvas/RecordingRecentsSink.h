// A record store of the tests' own: it keeps every call the canvas makes, in order.
#pragma once

#include "CapturedImage.h"
#include "RecentsSink.h"

#include <QPointer>
#include <QStringList>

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
    AutosaveFlushable *activeEditor() const override { return qobject_cast<AutosaveFlushable *>(editor.data()); }
    void setActiveEditor(QObject *newEditor) override { editor = newEditor; }

    QStringList calls;
    QString lastScene;
    QSize lastImageSize;
    QStringList thumbnailPaths;
    QPointer<QObject> editor;
};
