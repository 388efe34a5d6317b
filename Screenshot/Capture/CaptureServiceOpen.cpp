// Opening an image file as if it had been captured: the engine decodes it, so what opens here is exactly what
// the rest of the application can read.
#include "CaptureService.h"

#include "EngineImage.h"
#include "FileDialogFrame.h"

#include "platform/AvailableMemory.h"
#include "platform/TaskDispatcher.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPointer>
#include <QScreen>
#include <QUrl>

namespace {

// Asks Qt for the screen, so it runs on the main thread; 1.0 stands in when there is no primary
// screen.
double primaryPixelRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}

std::optional<CapturedImage> CaptureService::loadImage(const QString &path)
{
    return loadImage(path, primaryPixelRatio(), vantle::platform::AvailableMemory::bytes());
}

std::optional<CapturedImage> CaptureService::loadImage(const QString &path, double pixelRatio,
                                                       std::optional<qint64> availableBytes)
{
    const QFileInfo info(path);
    // A folder or a missing file never reaches the decoder.
    if (!info.isFile())
        return std::nullopt;
    // The budget covers one copy of the pixels: with 3,000,000,000 bytes available and three
    // copies needed, the decode gets 1,000,000,000. A negative figure counts as 0, while an absent
    // one stays absent and means no limit.
    const std::optional<qint64> budget
        = availableBytes ? std::optional<qint64>(std::max<qint64>(0, *availableBytes) / openedImageCopies)
                         : std::nullopt;
    QImage pixels = decodeImageFile(QFile::encodeName(path), budget);
    if (pixels.isNull() || pixels.width() <= 0 || pixels.height() <= 0)
        return std::nullopt;
    CapturedImage picture(std::move(pixels), pixelRatio);
    const QDateTime modified = info.lastModified();
    picture.takenAt = modified.isValid() ? modified : QDateTime::currentDateTime();
    // Made absolute, so a relative path still names the same file if the working directory changes
    // later.
    picture.sourceURL = QUrl::fromLocalFile(info.absoluteFilePath());
    return picture;
}

void CaptureService::loadImageAsync(const QString &path,
                                    std::function<void(std::optional<CapturedImage>)> completion)
{
    // Read before the work leaves the main thread, because the utility thread must not ask for the
    // screen; the task carries the number with it.
    const double pixelRatio = primaryPixelRatio();
    // The task holds the dispatcher itself rather than reaching it through the service, which may
    // be destroyed while the file is still decoding.
    vantle::platform::TaskDispatcher &dispatcher = platform.dispatcher;
    const QPointer<CaptureService> self(this);
    dispatcher.runOnUtility([&dispatcher, self, path, pixelRatio, completion = std::move(completion)]() mutable {
        std::optional<CapturedImage> picture
            = loadImage(path, pixelRatio, vantle::platform::AvailableMemory::bytes());
        // The service is tested only here, back on the main thread where it lives; if it is gone,
        // the picture is dropped and the completion never runs.
        dispatcher.postToMain(
            [self, picture = std::move(picture), completion = std::move(completion)]() mutable {
                if (self)
                    completion(std::move(picture));
            });
    });
}

void CaptureService::openImage(const std::optional<QString> &path)
{
    if (!path)
        return;
    const QString name = QFileInfo(*path).fileName();
    // Holding a bare this is enough, since loadImageAsync skips the completion once the service is
    // gone.
    loadImageAsync(*path, [this, name](std::optional<CapturedImage> picture) {
        if (!picture) {
            setStatus(QStringLiteral("couldn't read ") + name);
            return;
        }
        // Cleared before publication, so whoever reacts to capturedChanged already reads the empty
        // status.
        setStatus(QString());
        setCaptured(*picture);
    });
}

QStringList CaptureService::openPanelNameFilters()
{
    const QMimeDatabase types;
    QStringList perType;
    QStringList everyPattern;
    for (const char *name : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/webp"}) {
        const QMimeType type = types.mimeTypeForName(QString::fromLatin1(name));
        // A type the system's MIME database does not know, or knows without file patterns, is left
        // out of both the combined filter and the single ones.
        if (!type.isValid() || type.globPatterns().isEmpty())
            continue;
        perType.append(type.filterString());
        everyPattern.append(type.globPatterns());
    }
    // One type at a time would hide every file but the PNGs until the user changes the filter.
    return QStringList{QStringLiteral("All images (%1)").arg(everyPattern.join(QLatin1Char(' ')))} + perType;
}

void CaptureService::presentOpenPanel(std::function<void(std::optional<QString>)> completion, QWidget *parent)
{
    // On the heap, because open() below returns at once and the dialog must outlive this call;
    // closing it deletes it.
    auto *dialog = new QFileDialog(parent);
    FileDialogFrame::apply(*dialog, QString::fromLatin1(openPanelTitle), QString::fromLatin1(openPanelMessage));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    const QStringList filters = openPanelNameFilters();
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(0));
    // One answer, whichever way the dialog closes.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        // The selection counts only when the dialog was accepted. A cancel, or an empty selection,
        // gives an empty string, which becomes nothing for the caller.
        const QString file = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        completion(file.isEmpty() ? std::nullopt : std::optional<QString>(file));
    });
    dialog->open();
}
