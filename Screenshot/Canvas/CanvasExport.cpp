// Export and copy of the annotated image. The engine renders on the GUI thread and encodes and writes on the
// utility pool: an export renders inside the call; a copy takes the scene at the call and renders once the pool has
// mapped its canvas, so the GUI thread waits only for the drawing. The copy then reads its private file back,
// removes it and makes the clipboard's second form on the pool too, so the GUI thread never encodes. Completions
// hold the view weakly, and the record id and store strongly, so a finished export marks the record it was made
// from. Copies may finish out of order (each renders and encodes on the pool); only the newest one asked for that
// has finished reaches the clipboard, so an older copy finishing late never replaces a newer picture.
#include "CanvasView.h"

#include "CanvasRecordCell.h"
#include "ExportCompletion.h"
#include "RecentsSink.h"

#include "platform/Clipboard.h"
#include "platform/DispatchHooks.h"
#include "platform/TaskDispatcher.h"
#include "platform/XdgPaths.h"

#include <QFile>
#include <QPointer>
#include <QUuid>
#include <limits>

namespace {

using vantle::platform::Clipboard;
using vantle::platform::DispatchHooks;
using vantle::platform::TaskDispatcher;

// The capture's pixels as the engine reads them (premultiplied BGRA), or nothing when the engine could not take
// them. Converting copies; the engine reads the pixels only during the call.
std::optional<QImage> enginePixels(const CapturedImage &capture)
{
    QImage pixels = capture.pixels;
    if (pixels.isNull())
        return std::nullopt;
    if (pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.bytesPerLine() > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return pixels;
}

// Copies in the order they were asked for, over every canvas, and the newest of them written to the clipboard.
// Main thread only.
quint64 copiesAsked = 0;
quint64 newestCopyWritten = 0;

void assertDispatcher()
{
    Q_ASSERT_X(DispatchHooks::installed(), "CanvasView",
               "a task dispatcher must be installed: the export would be encoded on the GUI thread");
}

// Runs the task on the utility pool, or here when no dispatcher is installed (then nothing is off the thread).
void runOnUtility(std::function<void()> task)
{
    if (TaskDispatcher *dispatcher = DispatchHooks::installed())
        dispatcher->runOnUtility(std::move(task));
    else
        task();
}

void postToMain(std::function<void()> task)
{
    if (TaskDispatcher *dispatcher = DispatchHooks::installed())
        dispatcher->postToMain(std::move(task));
    else
        task();
}

// The copy's clipboard forms from the PNG the engine wrote: the file's bytes and, decoded from them, BMP.
// Any thread.
std::optional<Clipboard::Forms> clipboardForms(const QString &path)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray png = opened ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(path);
    if (png.isEmpty())
        return std::nullopt;
    Clipboard::Forms forms{{QStringLiteral("image/png"), png}};
    if (const auto bmp = Clipboard::encode(QImage::fromData(png, "PNG"), "bmp"))
        forms.append({QStringLiteral("image/bmp"), *bmp});
    return forms;
}

}

void CanvasView::exportImage(const CapturedImage &capture, const QString &path, qint32 quality, bool lossless,
                             float scale, std::function<void(bool ok, VantleWriteFailure failure)> completion)
{
    if (!annotationDoc)
        return completion(false, VantleWriteFailureOther);
    flushAutosave();
    const std::optional<QImage> pixels = enginePixels(capture);
    if (!pixels || path.isEmpty())
        return completion(false, VantleWriteFailureOther);
    assertDispatcher();

    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    const QString json = sceneJSON(annotationDoc);
    const std::optional<QString> id = currentRecordID;
    RecentsSink *sink = recents;
    const std::shared_ptr<RecordCell> cell = recordCell;
    // The record counts as saved only if no newer scene was written to it while the file was being made.
    const quint64 persistsAtStart = cell ? cell->persists : 0;
    const QPointer<CanvasView> self(this);
    auto finished = [self, id, sink, cell, persistsAtStart, revision, json,
                     completion = std::move(completion)](bool ok, VantleWriteFailure failure) {
        if (!ok)
            return completion(false, failure);
        if (id && sink && cell && cell->persists == persistsAtStart)
            sink->markSaved(*id);
        if (self)
            self->exportedSnapshot = std::make_pair(revision, json);
        completion(true, VantleWriteFailureNone);
        if (self)
            self->exportedSnapshot.reset();
    };
    vantle_export_to_file(annotationDoc, pixels->constBits(), qint32(pixels->width()), qint32(pixels->height()),
                          qint32(pixels->bytesPerLine()), QFile::encodeName(path).constData(), scale, quality,
                          lossless, ExportCompletion::callback,
                          ExportCompletion::make(ExportCompletion::Run(std::move(finished))));
}

void CanvasView::copyImage(const CapturedImage &capture, std::function<void(bool)> completion)
{
    if (!annotationDoc)
        return completion(false);
    flushAutosave();
    const std::optional<QImage> pixels = enginePixels(capture);
    const QString folder = vantle::platform::XdgPaths::privateTemporaryFolder();
    Clipboard *clipboard = services.clipboard;
    if (!pixels || folder.isEmpty() || !clipboard)
        return completion(false);
    assertDispatcher();

    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    const QString path = folder + QStringLiteral("/vantle-copy-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png");
    const QPointer<CanvasView> self(this);
    const quint64 order = ++copiesAsked;
    // The engine reads the pixels until it has rendered, after this call: the completion holds them till then.
    auto finished = [self, clipboard, path, revision, order, held = *pixels,
                     completion = std::move(completion)](bool ok) mutable {
        held = QImage();
        if (!ok) {
            QFile::remove(path);
            return completion(false);
        }
        runOnUtility([self, clipboard, path, revision, order, completion = std::move(completion)]() mutable {
            std::optional<Clipboard::Forms> forms = clipboardForms(path);
            postToMain([self, clipboard, revision, order, forms = std::move(forms),
                        completion = std::move(completion)] {
                if (!forms)
                    return completion(false);
                // The clipboard already holds a picture asked for after this one.
                if (order < newestCopyWritten)
                    return completion(true);
                newestCopyWritten = order;
                clipboard->writeForms(*forms);
                if (self)
                    self->lastCopiedRevision = revision;
                completion(true);
            });
        });
    };
    vantle_export_to_file_deferred(annotationDoc, pixels->constBits(), qint32(pixels->width()),
                                   qint32(pixels->height()), qint32(pixels->bytesPerLine()),
                                   QFile::encodeName(path).constData(), 1.0f, 90, false, ExportCompletion::callback,
                                   ExportCompletion::make(std::move(finished)));
}

void CanvasView::markSaved()
{
    if (!annotationDoc)
        return;
    const auto [revision, json] = exportedSnapshot
        ? *exportedSnapshot
        : std::make_pair(quint64(vantle_doc_get_edit_revision(annotationDoc)), sceneJSON(annotationDoc));
    exportedSnapshot.reset();
    // An older export finishing late does not move the saved state back.
    if (revision >= lastSavedRevision) {
        lastSavedRevision = revision;
        lastSavedSceneJSON = json;
    }
    unsavedCheckedRevision.reset();
    refreshUnsavedFlag();
}

void CanvasView::markCopied()
{
    if (annotationDoc)
        lastCopiedRevision = vantle_doc_get_edit_revision(annotationDoc);
}
