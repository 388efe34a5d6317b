// The canvas's record in the store of recent captures: whether the document has edits and unsaved changes, and
// the thumbnail baked from the annotated image once the document has been still for a while. The scene itself
// is written by the autosave timer and flushes (CanvasView.cpp, CanvasRenderLoop.cpp).
#include "CanvasView.h"

#include "CanvasRecordCell.h"
#include "ExportCompletion.h"
#include "PendingWork.h"
#include "RecentsSink.h"
#include "ToolState.h"

#include "platform/DispatchHooks.h"
#include "platform/Log.h"
#include "platform/XdgPaths.h"

#include <QFile>
#include <algorithm>
#include <atomic>

namespace {

// Numbers every bake of the process, so two bakes of one record never share a file and their completions can
// be put in order.
quint64 nextBakeNumber()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// The thumbnail's longer side is at most 512 pixels.
float bakeScale(qint64 width, qint64 height)
{
    const qint64 longest = std::max(width, height);
    if (longest < 2)
        return 1.0f;
    return std::min(512.0f / float(longest), 1.0f);
}

}

QString CanvasView::sceneJSON(VantleDoc doc)
{
    char *json = vantle_doc_get_scene_json(doc);
    if (!json)
        return {};
    QString text = QString::fromUtf8(json);
    vantle_free(json);
    return text;
}

// A new capture starts a new cell: completions of the previous record keep theirs.
void CanvasView::resetSaveState()
{
    lastCopiedRevision.reset();
    unsavedCheckedRevision.reset();
    exportedSnapshot.reset();
    lastThumbRevision = editBaselineRevision;
    lastThumbAt.reset();
    recordCell = std::make_shared<RecordCell>();
    if (toolState)
        toolState->setHasUnsavedEdits(false);
}

void CanvasView::countPersist()
{
    if (recordCell)
        ++recordCell->persists;
}

bool CanvasView::hasEdits() const
{
    if (!annotationDoc || vantle_doc_get_edit_revision(annotationDoc) == editBaselineRevision)
        return false;
    const QString json = sceneJSON(annotationDoc);
    return json.isEmpty() || json != editBaselineSceneJSON;
}

bool CanvasView::hasUnsavedChanges() const
{
    if (!annotationDoc)
        return false;
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (revision == lastSavedRevision || revision == editBaselineRevision)
        return false;
    // An edit undone back to the saved or the loaded state does not count.
    const QString json = sceneJSON(annotationDoc);
    return json.isEmpty() || (json != lastSavedSceneJSON && json != editBaselineSceneJSON);
}

void CanvasView::refreshUnsavedFlag()
{
    if (!annotationDoc)
        return;
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (unsavedCheckedRevision == revision)
        return;
    unsavedCheckedRevision = revision;
    if (toolState)
        toolState->setHasUnsavedEdits(hasUnsavedChanges());
}

// Renders a small image of the annotated capture into a private file the store takes as the record's thumbnail.
// The store and the log are the application's and outlive every canvas; the view itself is not needed later.
void CanvasView::bakeThumbnail()
{
    recordPendingCapture();
    if (!annotationDoc)
        return;
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (revision == editBaselineRevision)
        return;
    const QString json = sceneJSON(annotationDoc);
    if (!json.isEmpty() && json == editBaselineSceneJSON)
        return;
    if (!originalImage || !currentRecordID || !recents)
        return;
    const CapturedImage &image = *originalImage;
    const QString id = *currentRecordID;
    const QString prefix = id.left(8);
    const quint64 number = nextBakeNumber();
    const QString folder = vantle::platform::XdgPaths::privateTemporaryFolder();
    lastThumbRevision = revision;
    lastThumbAt = mediaTime();
    if (folder.isEmpty()) {
        services.log.write(QStringLiteral("[recents] thumbnail bake did not launch for ") + prefix);
        return;
    }
    Q_ASSERT_X(vantle::platform::DispatchHooks::installed(), "CanvasView",
               "a task dispatcher must be installed: the thumbnail would be encoded on the GUI thread");
    const QString path = folder + QStringLiteral("/vantle-thumb-%1-%2.png").arg(id).arg(number);
    const double start = mediaTime();
    vantle::platform::Log &log = services.log;
    vantle::platform::Clock &clock = services.clock;
    RecentsSink *sink = recents;
    const std::shared_ptr<RecordCell> cell = recordCell;
    // Held until the thumbnail is handed over: the editor gives the heap back after that.
    const PendingWork::Token running = services.pendingWork ? services.pendingWork->begin() : nullptr;
    auto finished = [&log, &clock, sink, cell, id, prefix, path, number, start, running](bool ok) {
        const double elapsedMs = (double(clock.preciseNow().count()) / 1e9 - start) * 1000;
        log.write(QStringLiteral("[recents] thumbnail bake %1 for %2 · %3 ms")
                      .arg(ok ? QStringLiteral("done") : QStringLiteral("FAILED"), prefix,
                           QString::asprintf("%.0f", elapsedMs)));
        // A failed bake or one overtaken by a later bake of the record leaves no file behind.
        if (!ok || number < cell->latestBakeApplied) {
            QFile::remove(path);
            return;
        }
        cell->latestBakeApplied = number;
        sink->updateThumbnail(id, path, true);
    };
    vantle_export_thumbnail(annotationDoc, image.bytes(), qint32(image.width()), qint32(image.height()),
                            qint32(image.stride()), QFile::encodeName(path).constData(),
                            bakeScale(image.width(), image.height()), ExportCompletion::callback,
                            ExportCompletion::make(std::move(finished)));
}
