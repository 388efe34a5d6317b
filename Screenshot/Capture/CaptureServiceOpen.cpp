// Opening an image file as if it had been captured: the engine decodes it, so what opens here is exactly what
// the rest of the application can read.
#include "CaptureService.h"

#include "EngineImage.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScreen>
#include <QUrl>

std::optional<CapturedImage> CaptureService::loadImage(const QString &path)
{
    const QFileInfo info(path);
    // A folder or a missing file never reaches the decoder.
    if (!info.isFile())
        return std::nullopt;
    QImage pixels = decodeImageFile(QFile::encodeName(path));
    if (pixels.isNull() || pixels.width() <= 0 || pixels.height() <= 0)
        return std::nullopt;
    const QScreen *screen = QGuiApplication::primaryScreen();
    CapturedImage picture(std::move(pixels), screen ? screen->devicePixelRatio() : 1.0);
    const QDateTime modified = info.lastModified();
    picture.takenAt = modified.isValid() ? modified : QDateTime::currentDateTime();
    picture.sourceURL = QUrl::fromLocalFile(info.absoluteFilePath());
    return picture;
}

void CaptureService::openImage(const std::optional<QString> &path)
{
    if (!path)
        return;
    const auto picture = loadImage(*path);
    if (!picture) {
        setStatus(QStringLiteral("couldn't read ") + QFileInfo(*path).fileName());
        return;
    }
    setStatus(QString());
    setCaptured(*picture);
}

QStringList CaptureService::openPanelNameFilters()
{
    const QMimeDatabase types;
    QStringList perType;
    QStringList everyPattern;
    for (const char *name : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/webp"}) {
        const QMimeType type = types.mimeTypeForName(QString::fromLatin1(name));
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
    auto *dialog = new QFileDialog(parent, QString::fromLatin1(openPanelTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    const QStringList filters = openPanelNameFilters();
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(0));
    // One answer, whichever way the dialog closes.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        const QString file = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        completion(file.isEmpty() ? std::nullopt : std::optional<QString>(file));
    });
    dialog->open();
}
