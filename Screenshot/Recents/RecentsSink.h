// The one way the canvas reaches the store of recent captures. Every call is made on the GUI thread and returns
// at once; the store does its file work on its own queue.
#pragma once

#include "AutosaveFlushable.h"

#include <QSize>
#include <QString>
#include <functional>

class CapturedImage;

class RecentsSink {
public:
    virtual ~RecentsSink() = default;

    // A capture that did not come from a record becomes a new record under `id` and the open record.
    virtual void recordCapture(const CapturedImage &capture, const QString &id) = 0;
    // A capture restored or reopened from record `id` makes that record the open one.
    virtual void setOpenRecord(const QString &id) = 0;
    // `imageSize` is the size in pixels the capture shows now (its crop once one is applied), which the list of
    // recent captures gives for the record.
    virtual void saveScene(const QString &id, const QString &json, QSize imageSize) = 0;
    // The capture was written to an image file: the record is saved.
    virtual void markSaved(const QString &id) = 0;
    // Takes the record's thumbnail from the image file at `path`, removing the file afterwards when asked.
    virtual void updateThumbnail(const QString &id, const QString &path, bool deleteAfter) = 0;
    // Calls back on the GUI thread once the work asked of the store before this call has been done.
    virtual void afterQueuedWork(std::function<void()> done) = 0;

    // The canvas with a capture open, held weakly: null once that canvas is gone. `editor` must declare
    // AutosaveFlushable (Q_INTERFACES), or be null.
    virtual AutosaveFlushable *activeEditor() const = 0;
    virtual void setActiveEditor(QObject *editor) = 0;
};
