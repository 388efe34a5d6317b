// Export and copy of the annotated image, the saved mark, and the container's closures that reach them.
#include "SavingCanvas.h"

#include "TestApplication.h"

#include "Sources/Bridge/VantleImageUtilities.h"
#include "platform/DispatchHooks.h"
#include "platform/XdgPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using std::chrono_literals::operator""s;

// What a completion reported: nothing until it ran. Its completion serves a copy (whether it worked) and an export
// (whether it worked, and why not).
struct Outcome {
    std::optional<bool> ok;
    std::optional<VantleWriteFailure> failure;

    struct Recorder {
        Outcome *outcome;
        void operator()(bool result) const { outcome->ok = result; }
        void operator()(bool result, VantleWriteFailure why) const
        {
            outcome->ok = result;
            outcome->failure = why;
        }
    };
    Recorder completion() { return Recorder{this}; }
};

struct DecodedImage {
    QSize size;
    QImage pixels;
};

// Any format the engine writes, decoded by the engine.
std::optional<DecodedImage> decodeFile(const QString &path)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    uint8_t *bytes = vantle_image_decode_file(QFile::encodeName(path).constData(), &width, &height, &stride);
    if (!bytes)
        return std::nullopt;
    QImage image = QImage(bytes, width, height, stride, QImage::Format_ARGB32_Premultiplied).copy();
    vantle_free(bytes);
    return DecodedImage{QSize(width, height), image};
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

struct ExportingCanvas : SavingCanvas {
    // Exports the loaded capture into the file; the completion marks the document saved when it worked, as the
    // editor window does.
    void exportTo(const QString &path, Outcome &outcome, float scale = 1.0f, qint32 quality = 90,
                  bool lossless = false)
    {
        view.exportImage(*view.capture(), path, quality, lossless, scale,
                         [this, &outcome](bool ok, VantleWriteFailure failure) {
            outcome.ok = ok;
            outcome.failure = failure;
            if (ok)
                view.markSaved();
        });
    }
    QTemporaryDir folder;
};

TEST(CanvasExportTest, anExportFinishingAfterANewerEditLeavesTheDocumentUnsaved)
{
    ExportingCanvas canvas;
    const QString id = canvas.recordID();
    canvas.drawArrow();
    Outcome outcome;
    canvas.exportTo(canvas.folder.filePath("x.png"), outcome);
    EXPECT_EQ(canvas.recents.calls.last(), "scene " + id);
    canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
    canvas.dispatcher.runAll();
    ASSERT_EQ(outcome.ok, true);
    EXPECT_TRUE(canvas.tools.hasUnsavedEdits());
    // No newer scene reached the record meanwhile, so the record is what was saved.
    EXPECT_EQ(canvas.recents.calls.last(), "saved " + id);
    // Undoing back to what was exported counts as saved.
    ASSERT_TRUE(vantle_doc_undo(canvas.view.document()));
    canvas.settleView();
    EXPECT_FALSE(canvas.tools.hasUnsavedEdits());
}

// A slow encode outlives the autosave: the record now holds a newer scene and must not be stamped saved.
TEST(CanvasExportTest, aRecordWithANewerSceneIsNotStampedSaved)
{
    ExportingCanvas canvas;
    const QString id = canvas.recordID();
    canvas.drawArrow();
    Outcome outcome;
    canvas.exportTo(canvas.folder.filePath("x.png"), outcome);
    canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
    canvas.clock.advance(1s);
    EXPECT_EQ(canvas.recents.calls.last(), "scene " + id);
    canvas.dispatcher.runAll();
    ASSERT_EQ(outcome.ok, true);
    EXPECT_FALSE(canvas.recents.calls.contains("saved " + id));
    EXPECT_TRUE(canvas.tools.hasUnsavedEdits());
}

TEST(CanvasExportTest, anOlderExportFinishingLastDoesNotMoveTheSavedStateBack)
{
    ExportingCanvas canvas;
    canvas.drawArrow();
    Outcome older;
    canvas.exportTo(canvas.folder.filePath("older.png"), older);
    canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
    Outcome newer;
    canvas.exportTo(canvas.folder.filePath("newer.png"), newer);
    ASSERT_EQ(canvas.dispatcher.pendingUtility(), 2);
    canvas.dispatcher.runUtility(1);
    canvas.dispatcher.runUtility(0);
    ASSERT_EQ(older.ok, true);
    ASSERT_EQ(newer.ok, true);
    EXPECT_FALSE(canvas.tools.hasUnsavedEdits());
    EXPECT_FALSE(canvas.view.hasUnsavedChanges());
}

TEST(CanvasExportTest, anUnannotatedDocumentExportsThePlainImage)
{
    ExportingCanvas canvas;
    Outcome outcome;
    const QString path = canvas.folder.filePath("plain.png");
    canvas.exportTo(path, outcome);
    canvas.dispatcher.runAll();
    ASSERT_EQ(outcome.ok, true);
    const auto decoded = decodeFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, canvas.view.capture()->pixels);
}

TEST(CanvasExportTest, eachFormatAndScaleDecodesAtItsSize)
{
    struct Case {
        const char *name;
        float scale;
        bool lossless;
        QSize size;
    };
    ExportingCanvas canvas;
    canvas.drawArrow();
    for (const Case &each : {Case{"x.png", 1.0f, false, {600, 400}}, Case{"x.jpg", 1.0f, false, {600, 400}},
                             Case{"lossless.webp", 1.0f, true, {600, 400}}, Case{"lossy.webp", 1.0f, false, {600, 400}},
                             Case{"half.png", 0.5f, false, {300, 200}}}) {
        Outcome outcome;
        const QString path = canvas.folder.filePath(each.name);
        canvas.exportTo(path, outcome, each.scale, 80, each.lossless);
        canvas.dispatcher.runAll();
        EXPECT_EQ(outcome.ok, true) << each.name;
        const auto decoded = decodeFile(path);
        ASSERT_TRUE(decoded) << each.name;
        EXPECT_EQ(decoded->size, each.size) << each.name;
    }
    // The lossless form holds the exported pixels exactly.
    EXPECT_EQ(decodeFile(canvas.folder.filePath("lossless.webp"))->pixels,
              decodeFile(canvas.folder.filePath("x.png"))->pixels);
}

// A file that cannot be written completes false with the reason, keeps what was there and leaves no temporary file.
TEST(CanvasExportTest, anUnwritableDestinationFailsSaysWhyAndKeepsTheOldFile)
{
    ExportingCanvas canvas;
    canvas.drawArrow();
    const QString existing = canvas.folder.filePath("kept.png");
    writeFile(existing, "old contents");
    writeFile(canvas.folder.filePath("plain-file"), "x");
    struct Case {
        const char *what;
        QString path;
        long sizeLimit;
        VantleWriteFailure failure;
    };
    for (const Case &each :
         {Case{"missing folder", canvas.folder.filePath("missing/x.png"), 0, VantleWriteFailureFolderMissing},
          Case{"below a regular file", canvas.folder.filePath("plain-file/x.png"), 0, VantleWriteFailureFolderMissing},
          Case{"past the size limit", existing, 64, VantleWriteFailureDiskFull}}) {
        Outcome outcome;
        canvas.exportTo(each.path, outcome);
        {
            std::optional<ScopedFileSizeLimit> limit;
            if (each.sizeLimit)
                limit.emplace(each.sizeLimit);
            canvas.dispatcher.runAll();
        }
        EXPECT_EQ(outcome.ok, false) << each.what;
        EXPECT_EQ(outcome.failure, each.failure) << each.what;
        EXPECT_EQ(filesIn(canvas.folder.path()), (QStringList{"kept.png", "plain-file"})) << each.what;
        EXPECT_EQ(readFile(existing), "old contents") << each.what;
    }
    EXPECT_TRUE(canvas.tools.hasUnsavedEdits());
    EXPECT_FALSE(canvas.recents.calls.contains("saved " + canvas.recordID()));
}

TEST(CanvasExportTest, aCopyPutsTheExportedPixelsOnTheClipboardAndLeavesNoFile)
{
    ExportingCanvas canvas;
    canvas.drawArrow();
    Outcome exported;
    canvas.exportTo(canvas.folder.filePath("x.png"), exported);
    Outcome copied;
    canvas.view.copyImage(*canvas.view.capture(), copied.completion());
    EXPECT_EQ(SavingCanvas::privateFiles("vantle-copy-").size(), 0);
    canvas.dispatcher.runAll();
    ASSERT_EQ(copied.ok, true);
    const QByteArray png = canvas.clipboard.data("image/png");
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied),
              decodeFile(canvas.folder.filePath("x.png"))->pixels);
    const QImage bmp = QImage::fromData(canvas.clipboard.data("image/bmp"), "BMP");
    EXPECT_EQ(bmp.size(), QSize(600, 400));
    EXPECT_TRUE(SavingCanvas::privateFiles("vantle-copy-").isEmpty());

    // The copied revision stays that of the copy while editing goes on.
    const quint64 copiedAt = vantle_doc_get_edit_revision(canvas.view.document());
    EXPECT_EQ(canvas.view.copiedRevision(), copiedAt);
    canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
    EXPECT_EQ(canvas.view.copiedRevision(), copiedAt);
}

// The copy is drawn after the call, once its canvas memory is ready: it still holds the picture of the moment it
// was asked for when the document is edited, or the canvas closed, before that.
TEST(CanvasExportTest, aCopyHoldsThePictureOfItsMomentThoughTheCanvasChangesOrCloses)
{
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "closed" : "edited");
        ExportingCanvas canvas;
        canvas.drawArrow();
        Outcome exported;
        canvas.exportTo(canvas.folder.filePath("x.png"), exported);
        canvas.dispatcher.runAll();
        ASSERT_EQ(exported.ok, true);
        Outcome copied;
        canvas.view.copyImage(*canvas.view.capture(), copied.completion());
        const quint64 copiedAt = vantle_doc_get_edit_revision(canvas.view.document());
        ASSERT_EQ(canvas.dispatcher.pendingUtility(), 1);
        // The clipboard offers the picture from the call on, before it is made.
        EXPECT_EQ(canvas.clipboard.writeCount(), 1);
        EXPECT_EQ(canvas.clipboard.formats(), (QStringList{"image/png", "image/bmp"}));
        EXPECT_TRUE(canvas.clipboard.data("image/png").isEmpty());
        canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
        if (closes) {
            canvas.window.reset();
        } else {
            EXPECT_NE(vantle_doc_get_edit_revision(canvas.view.document()), copiedAt);
        }
        canvas.dispatcher.runAll();
        ASSERT_EQ(copied.ok, true);
        EXPECT_EQ(QImage::fromData(canvas.clipboard.data("image/png"), "PNG")
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  decodeFile(canvas.folder.filePath("x.png"))->pixels);
        EXPECT_EQ(QImage::fromData(canvas.clipboard.data("image/bmp"), "BMP").size(), QSize(600, 400));
        if (!closes) {
            EXPECT_EQ(canvas.view.copiedRevision(), copiedAt);
        }
        EXPECT_TRUE(SavingCanvas::privateFiles("vantle-copy-").isEmpty());
    }
}

// Each copy renders and encodes on the pool, so a later copy can finish first: the older one, finishing last,
// must not put its picture over the newer one, which took the clipboard when it was asked for.
TEST(CanvasExportTest, anOlderCopyFinishingLastLeavesTheNewerPictureOnTheClipboard)
{
    ExportingCanvas canvas;
    canvas.drawArrow();
    Outcome older;
    canvas.view.copyImage(*canvas.view.capture(), older.completion());
    canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
    const quint64 newerRevision = vantle_doc_get_edit_revision(canvas.view.document());
    Outcome newer;
    canvas.view.copyImage(*canvas.view.capture(), newer.completion());
    ASSERT_EQ(canvas.dispatcher.pendingUtility(), 2);
    // Every step of the newer copy, each queued behind the older copy's first: it is made first.
    while (!newer.ok && canvas.dispatcher.pendingUtility() > 1)
        canvas.dispatcher.runUtility(canvas.dispatcher.pendingUtility() - 1);
    ASSERT_EQ(newer.ok, true);
    ASSERT_FALSE(older.ok.has_value());
    ASSERT_EQ(canvas.clipboard.writeCount(), 2);
    const QByteArray newerPng = canvas.clipboard.data("image/png");
    Outcome exported;
    canvas.exportTo(canvas.folder.filePath("newer.png"), exported);
    canvas.dispatcher.runAll();
    ASSERT_EQ(exported.ok, true);
    EXPECT_EQ(older.ok, true);
    EXPECT_EQ(canvas.clipboard.writeCount(), 2);
    EXPECT_EQ(canvas.clipboard.data("image/png"), newerPng);
    EXPECT_EQ(QImage::fromData(newerPng, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied),
              decodeFile(canvas.folder.filePath("newer.png"))->pixels);
    EXPECT_EQ(canvas.view.copiedRevision(), newerRevision);
    EXPECT_TRUE(SavingCanvas::privateFiles("vantle-copy-").isEmpty());
}

// A copy offers its picture at once; when the picture cannot be made, the clipboard stops offering it (a paste
// would get nothing) and the edits no longer count as copied, so closing still asks about them.
TEST(CanvasExportTest, aCopyThatCannotBeMadeTakesBackItsOfferAndItsMark)
{
    ExportingCanvas canvas;
    canvas.drawArrow();
    const quint64 drawn = vantle_doc_get_edit_revision(canvas.view.document());
    Outcome copied;
    canvas.view.copyImage(*canvas.view.capture(), copied.completion());
    ASSERT_TRUE(canvas.clipboard.pendingForms());
    EXPECT_EQ(canvas.view.copiedRevision(), drawn) << "the copy holds the edits from the moment it is asked for";
    {
        const ScopedFileSizeLimit limit(64);
        canvas.dispatcher.runAll();
    }
    EXPECT_EQ(copied.ok, false);
    EXPECT_EQ(canvas.clipboard.pendingForms(), nullptr);
    EXPECT_TRUE(canvas.clipboard.formats().isEmpty());
    EXPECT_EQ(canvas.view.copiedRevision(), std::nullopt);
    EXPECT_TRUE(SavingCanvas::privateFiles("vantle-copy-").isEmpty());
}

TEST(CanvasExportTest, withoutAPrivateFolderACopyFailsAndTheClipboardStaysAsItWas)
{
    ExportingCanvas canvas;
    canvas.drawArrow();
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QString());
    const QByteArray processFolder = QFile::encodeName(vantle::platform::XdgPaths::privateTemporaryFolder());
    ASSERT_FALSE(processFolder.isEmpty());
    ASSERT_EQ(::chmod(processFolder.constData(), 0755), 0);
    Outcome copied;
    canvas.view.copyImage(*canvas.view.capture(), copied.completion());
    ::chmod(processFolder.constData(), 0700);
    EXPECT_EQ(copied.ok, false);
    EXPECT_EQ(canvas.dispatcher.pendingUtility(), 0);
    EXPECT_EQ(canvas.clipboard.writeCount(), 0);
}

TEST(CanvasExportTest, withoutADocumentBothCompleteFalseAtOnce)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    Outcome exported;
    Outcome copied;
    CapturedImage capture = patternCapture(50, 50);
    view.exportImage(capture, QDir::temp().filePath("never.png"), 90, false, 1.0f, exported.completion());
    view.copyImage(capture, copied.completion());
    EXPECT_EQ(exported.ok, false);
    EXPECT_EQ(copied.ok, false);
}

TEST(CanvasExportTest, theClosuresDriveTheCanvasOfTheLatestCapture)
{
    CanvasTestBed bed;
    HeldTaskDispatcher dispatcher;
    vantle::platform::DispatchHooks::install(&dispatcher);
    QTemporaryDir folder;
    {
        auto container = std::make_unique<CanvasContainer>(bed.services(), bed.models(), bed.window.get());
        bed.window->layout()->addWidget(container.get());
        container->setCapture(patternCapture(400, 300));
        const CapturedImage second = patternCapture(200, 100);
        container->setCapture(second);
        CanvasView *view = container->view();
        EXPECT_FALSE(bed.tools.hasEdits());
        vantle_doc_add_sample_shape(view->document());
        EXPECT_TRUE(bed.tools.hasEdits());
        bed.tools.markCopied();
        EXPECT_EQ(view->copiedRevision(), vantle_doc_get_edit_revision(view->document()));
        bed.tools.markSaved();
        EXPECT_FALSE(view->hasUnsavedChanges());

        Outcome exported;
        bed.tools.requestExport(second, folder.filePath("second.png"), 90, false, 1.0f, exported.completion());
        dispatcher.runAll();
        EXPECT_EQ(exported.ok, true);
        EXPECT_EQ(decodeFile(folder.filePath("second.png"))->size, QSize(200, 100));
        EXPECT_TRUE(bed.recents.calls.contains("saved " + *view->recordID()));
    }
    dispatcher.runAll();

    // The canvas is gone: both requests answer false at once.
    Outcome exported;
    Outcome copied;
    bed.tools.requestExport(patternCapture(10, 10), folder.filePath("gone.png"), 90, false, 1.0f,
                            exported.completion());
    bed.tools.requestCopyImage(patternCapture(10, 10), copied.completion());
    EXPECT_EQ(exported.ok, false);
    EXPECT_EQ(copied.ok, false);
    EXPECT_FALSE(bed.tools.hasEdits());
    EXPECT_EQ(dispatcher.pendingUtility(), 0);
    vantle::platform::DispatchHooks::install(nullptr);
    for (const QString &path : bed.recents.thumbnailPaths)
        QFile::remove(path);
}

}
