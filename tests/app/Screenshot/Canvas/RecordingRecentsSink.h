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
    void saveScene(const QString &id, const QString &json) override
    {
        calls << "scene " + id;
        lastScene = json;
    }
    void markSaved(const QString &id) override { calls << "saved " + id; }
    void updateThumbnail(const QString &id, const QString &, bool) override { calls << "thumbnail " + id; }
    AutosaveFlushable *activeEditor() const override { return qobject_cast<AutosaveFlushable *>(editor.data()); }
    void setActiveEditor(QObject *newEditor) override { editor = newEditor; }

    QStringList calls;
    QString lastScene;
    QPointer<QObject> editor;
};
