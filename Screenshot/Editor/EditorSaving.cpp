// The editor's output actions: Save (auto-save when it can run, else the Save As panel), auto-save of each
// capture and of its edits, Save As with its format chooser, copy, and the save asked for before closing. The
// pixels are rendered and written by the canvas through the tool model's export and copy closures.
#include "EditorView.h"

#include "AppSettings.h"
#include "CaptureService.h"
#include "Diagnostics.h"
#include "RecentsSink.h"
#include "SavePanel.h"
#include "SavePanelFormats.h"
#include "SaveCopyButtons.h"
#include "ToolState.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr qint32 exportQuality = 90;

QString lastComponent(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

// A failed write's status says what the user can do about it; a failure the engine could not name keeps the
// plain text. Auto-save names the folder the user chose in Settings, Save As the one chosen in the panel.
QString autoSaveFailedText(VantleWriteFailure failure)
{
    switch (failure) {
    case VantleWriteFailureDiskFull:
        return QStringLiteral("Auto-save failed — the disk is full");
    case VantleWriteFailureNoPermission:
        return QStringLiteral("Auto-save failed — no permission to write to the folder; check it in Settings");
    case VantleWriteFailureFolderMissing:
        return QStringLiteral("Auto-save failed — the folder is missing; check it in Settings");
    default:
        return QStringLiteral("Auto-save failed — check the folder in Settings");
    }
}

QString saveAsFailedText(VantleWriteFailure failure)
{
    switch (failure) {
    case VantleWriteFailureDiskFull:
        return QStringLiteral("Save failed — the disk is full");
    case VantleWriteFailureNoPermission:
        return QStringLiteral("Save failed — no permission to write to that folder");
    case VantleWriteFailureFolderMissing:
        return QStringLiteral("Save failed — the folder is missing");
    default:
        return QStringLiteral("Save failed");
    }
}

void logWriteFailure(const char *what, const QString &path, VantleWriteFailure failure)
{
    QString reason;
    switch (failure) {
    case VantleWriteFailureDiskFull:
        reason = QStringLiteral("the disk is full (or the file-size limit was reached)");
        break;
    case VantleWriteFailureNoPermission:
        reason = QStringLiteral("no permission to write there, or the disk is read-only");
        break;
    case VantleWriteFailureFolderMissing:
        reason = QStringLiteral("the folder is missing or a part of its path is not a folder");
        break;
    default:
        reason = QStringLiteral("rendering, encoding or writing the file failed");
        break;
    }
    logDiagnostic(QStringLiteral("[save] %1 could not write %2: %3").arg(QLatin1String(what), path, reason));
}

// A record restored with its annotations (or its crop) is drawn with them in every file written of it, the
// first auto-save included, so each such file is an edited copy and is named so: a file named as the plain
// capture must hold the plain capture.
bool carriesRestoredEdits(const CapturedImage &image)
{
    if (!image.recoverySceneJSON)
        return false;
    const QJsonObject scene = QJsonDocument::fromJson(image.recoverySceneJSON->toUtf8()).object();
    return !scene.value(QLatin1String("shapes")).toArray().isEmpty() || scene.contains(QLatin1String("crop"));
}

}

float EditorView::exportScale(bool retinaExport, double captureScale)
{
    if (retinaExport || !(captureScale > 1))
        return 1.0f;
    return float(1.0 / captureScale);
}

QString EditorView::recordID(const CapturedImage &capture) const
{
    return capture.recoveryRecordID ? *capture.recoveryRecordID : capture.id.toString(QUuid::WithoutBraces).toUpper();
}

bool EditorView::captureIsReady() const
{
    return currentCapture().has_value() && !capture.isCapturing();
}

void EditorView::save()
{
    ++savePulseCount;
    outputButtons->saveButton()->pulse();
    if (!currentCapture())
        return;
    const CapturedImage current = *currentCapture();
    if (!settings.canAutoSave()) {
        // With auto-save on, the panel coming up instead is a surprise unless the user is told why.
        if (settings.autoSaveEnabled() && settings.autoSaveFolderUnavailable())
            reportOutcome(QStringLiteral("Can't auto-save to ") + lastComponent(settings.effectiveAutoSaveDirectory())
                          + QStringLiteral(" — check the folder in Settings"));
        scheduleSaveAs(current);
        return;
    }
    if (toolState->hasEdits && toolState->hasEdits()) {
        autoSaveEdits();
        return;
    }
    if (originalSavedFor != current.id) {
        autoSaveOriginal(current);
        return;
    }
    reportOutcome(QStringLiteral("Already saved in ") + lastComponent(originalFolder) + QStringLiteral(" as ")
                  + originalName);
}

void EditorView::saveAs()
{
    ++savePulseCount;
    outputButtons->saveButton()->pulse();
    if (currentCapture())
        scheduleSaveAs(*currentCapture());
}

void EditorView::autoSaveEdits()
{
    const auto &current = currentCapture();
    if (!settings.canAutoSave() || !current || current->isSample || !toolState->hasEdits || !toolState->hasEdits())
        return;
    writeImage(*current, true, nullptr);
}

void EditorView::autoSaveOriginal(const CapturedImage &image)
{
    if (!settings.canAutoSave() || image.isSample || originalSavedFor == image.id)
        return;
    originalSavedFor = image.id;
    writeImage(image, false, nullptr);
}

void EditorView::writeImage(const CapturedImage &image, bool edited, std::function<void(bool)> completion)
{
    const ExportFormat format = settings.autoSaveFormat();
    const QString folder = settings.effectiveAutoSaveDirectory();
    const QString name =
        fileNames.claimAutoSaveName(image, edited || carriesRestoredEdits(image), folder, fileExtension(format));
    const QString path = QDir(folder).filePath(name);
    if (!edited) {
        originalFolder = folder;
        originalName = name;
    }
    if (!toolState->requestExport) {
        autoSaveFinished(false, VantleWriteFailureOther, folder, path, edited, image, std::move(completion));
        return;
    }
    const bool lossless = format == ExportFormat::WebpLossless;
    const float scale = exportScale(settings.retinaExport(), image.pixelScale);
    QPointer<EditorView> self(this);
    toolState->requestExport(image, path, exportQuality, lossless, scale,
                             [self, folder, path, edited, image,
                              completion = std::move(completion)](bool ok, VantleWriteFailure failure) {
                                 if (self)
                                     self->autoSaveFinished(ok, failure, folder, path, edited, image, completion);
                                 else if (completion)
                                     completion(ok);
                             });
}

void EditorView::autoSaveFinished(bool ok, VantleWriteFailure failure, const QString &folder, const QString &path,
                                  bool edited, const CapturedImage &image, std::function<void(bool)> completion)
{
    if (ok) {
        reportOutcome(QStringLiteral("Auto-saved to ") + lastComponent(folder) + u'/' + lastComponent(path));
        if (toolState->markSaved)
            toolState->markSaved();
        if (edited)
            recents.updateThumbnail(recordID(image), path, false);
    } else {
        logWriteFailure("auto-save", path, failure);
        reportOutcome(autoSaveFailedText(failure));
        // A failed original is not saved: the next Save writes it again instead of naming a file that is not
        // there.
        if (!edited && originalSavedFor == image.id) {
            originalSavedFor.reset();
            originalFolder.clear();
            originalName.clear();
        }
    }
    if (completion)
        completion(ok);
}

// An outcome is set directly; the same text as the one standing would change nothing and so show nothing, so it is
// shown again with a pulse: a second failed save must not look like a save that worked.
void EditorView::reportOutcome(const QString &text)
{
    if (text == capture.status())
        showStatus(text);
    else
        capture.setStatus(text);
}

void EditorView::scheduleSaveAs(const CapturedImage &image)
{
    auto timer = services.clock.singleShot(saveAsDelay, [this, image] { presentSaveAs(image, nullptr, nullptr); });
    pendingPanels.push_back(std::move(timer));
    // Spent timers are dropped with the next request.
    std::erase_if(pendingPanels, [](const auto &pending) { return pending && !pending->isActive(); });
}

void EditorView::presentSaveAs(const CapturedImage &image, QWidget *window, std::function<void(bool)> completion)
{
    QString folder;
    QString name;
    if (image.sourceURL) {
        name = SaveFileNames::saveAsFileName(*image.sourceURL);
        folder = QFileInfo(image.sourceURL->toLocalFile()).absolutePath();
    } else {
        name = SaveFileNames::saveAsFileName(QStringLiteral("png"), services.clock.currentDateTime());
        folder = settings.effectiveSaveAsDirectory();
    }
    const bool sheet = window && window->height() >= sheetMinimumHeight;
    QFileDialog *panel = SavePanel::create(folder, name, sheet ? window : nullptr);
    if (sheet)
        panel->setWindowModality(Qt::WindowModal);
    openPanel = panel;
    QPointer<EditorView> self(this);
    connect(panel, &QDialog::finished, this, [self, panel, image, completion](int result) {
        if (self)
            self->savePanelEnded(result == QDialog::Accepted, panel, image, completion);
    });
    panel->open();
}

void EditorView::savePanelEnded(bool accepted, QFileDialog *panel, const CapturedImage &image,
                                std::function<void(bool)> completion)
{
    const QStringList chosen = accepted ? panel->selectedFiles() : QStringList();
    if (chosen.isEmpty() || chosen.first().isEmpty()) {
        reportOutcome(QStringLiteral("save canceled"));
        if (completion)
            completion(false);
        return;
    }
    const int row = SavePanel::selectedRow(*panel);
    const QString path = SavePanelFormats::withWritableExtension(chosen.first(), row);
    settings.setLastSaveDirectory(QFileInfo(path).absolutePath());
    capture.setStatus(QStringLiteral("saving…"));
    if (!toolState->requestExport) {
        saveAsFinished(false, VantleWriteFailureOther, path, image, std::move(completion));
        return;
    }
    QPointer<EditorView> self(this);
    toolState->requestExport(image, path, exportQuality, SavePanelFormats::isLossless(row),
                             exportScale(settings.retinaExport(), image.pixelScale),
                             [self, path, image, completion = std::move(completion)](bool ok,
                                                                                     VantleWriteFailure failure) {
                                 if (self)
                                     self->saveAsFinished(ok, failure, path, image, completion);
                                 else if (completion)
                                     completion(ok);
                             });
}

void EditorView::saveAsFinished(bool ok, VantleWriteFailure failure, const QString &path, const CapturedImage &image,
                                std::function<void(bool)> completion)
{
    if (ok) {
        showStatus(QStringLiteral("Saved ") + lastComponent(path));
        if (toolState->markSaved)
            toolState->markSaved();
        if (toolState->hasEdits && toolState->hasEdits())
            recents.updateThumbnail(recordID(image), path, false);
    } else {
        logWriteFailure("Save As", path, failure);
        showStatus(saveAsFailedText(failure));
    }
    if (completion)
        completion(ok);
}

void EditorView::copyToClipboard()
{
    ++copyPulseCount;
    outputButtons->copyButton()->pulse();
    if (!currentCapture() || !toolState->requestCopyImage) {
        showStatus(QStringLiteral("Copy failed"));
        return;
    }
    QPointer<EditorView> self(this);
    toolState->requestCopyImage(*currentCapture(), [self](bool ok) {
        if (self)
            self->showStatus(ok ? QStringLiteral("Copied to clipboard") : QStringLiteral("Copy failed"));
    });
}

void EditorView::saveBeforeClose(QWidget *window, std::function<void(bool)> completion)
{
    if (!currentCapture()) {
        if (completion)
            completion(true);
        return;
    }
    if (window) {
        presentSaveAs(*currentCapture(), window, std::move(completion));
        return;
    }
    writeImage(*currentCapture(), true, std::move(completion));
}
