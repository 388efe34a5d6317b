// Export and copy of the annotated image. The engine renders on the GUI thread and encodes and writes on the
// utility pool: an export renders inside the call; a copy takes the scene at the call and renders once the pool has
// mapped its canvas, so the GUI thread waits only for the drawing. The copy takes the clipboard at the call with
// forms still to be made, so that a paste from then on gives this picture: another program asking before they
// are made waits for them. The copy then reads its private file back, removes it and makes the clipboard's
// second form on the pool too, so the GUI thread never encodes. Completions hold the view weakly, and the record
// id and store strongly, so a finished export marks the record it was made from.
#include "CanvasView.h"

#include "CanvasRecordCell.h"
#include "ExportCompletion.h"
#include "RecentsSink.h"

#include "platform/Clipboard.h"
#include "platform/DispatchHooks.h"
#include "platform/PendingClipboardForms.h"
#include "platform/TaskDispatcher.h"
#include "platform/XdgPaths.h"

#include <QFile>
#include <QPointer>
#include <QUuid>
#include <limits>

namespace {

using vantle::platform::Clipboard;
using vantle::platform::DispatchHooks;
using vantle::platform::PendingClipboardForms;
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

const QString copyPngType = QStringLiteral("image/png");
const QString copyBmpType = QStringLiteral("image/bmp");

// A copy's hold on the forms it offered: whatever it has not made when it ends without making it (a failure, or
// a task dropped as the program ends) is given up, so no reader waits for it.
struct CopyFormsMaker {
    explicit CopyFormsMaker(QStringList types)
        : forms(std::make_shared<PendingClipboardForms>(std::move(types)))
    {
    }
    CopyFormsMaker(const CopyFormsMaker &) = delete;
    CopyFormsMaker &operator=(const CopyFormsMaker &) = delete;
    ~CopyFormsMaker() { forms->abandon(); }

    const std::shared_ptr<PendingClipboardForms> forms;
};

// The bytes of the PNG the engine wrote for a copy, and the file gone. Any thread.
QByteArray takeCopyFile(const QString &path)
{
    QFile file(path);
    const QByteArray png = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(path);
    return png;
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
    const std::shared_ptr<RecordCell> cell = recordCell;
    const quint64 order = cell ? ++cell->copiesAsked : 0;
    const std::optional<quint64> copiedBefore = lastCopiedRevision;
    const auto maker = std::make_shared<CopyFormsMaker>(QStringList{copyPngType, copyBmpType});
    // From here on a paste gives this picture, so the edits it holds count as copied; a copy that fails takes
    // the mark back unless a later copy was asked for since.
    clipboard->writePending(maker->forms);
    lastCopiedRevision = revision;
    auto failed = [self, cell, order, copiedBefore] {
        if (self && cell && self->recordCell == cell && cell->copiesAsked == order)
            self->lastCopiedRevision = copiedBefore;
    };
    // The engine reads the pixels until it has rendered, after this call: the completion holds them till then.
    auto finished = [clipboard, path, maker, failed, held = *pixels,
                     completion = std::move(completion)](bool ok) mutable {
        held = QImage();
        if (!ok) {
            QFile::remove(path);
            maker->forms->abandon();
            clipboard->withdraw(maker->forms);
            failed();
            return completion(false);
        }
        runOnUtility([clipboard, path, maker, failed, completion = std::move(completion)]() mutable {
            const QByteArray png = takeCopyFile(path);
            maker->forms->provide(copyPngType, png);
            postToMain([clipboard, maker, failed, made = !png.isEmpty(), completion = std::move(completion)] {
                if (!made) {
                    clipboard->withdraw(maker->forms);
                    failed();
                }
                completion(made);
            });
            if (png.isEmpty())
                return;
            maker->forms->provide(copyBmpType,
                                  Clipboard::encode(QImage::fromData(png, "PNG"), "bmp").value_or(QByteArray()));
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
