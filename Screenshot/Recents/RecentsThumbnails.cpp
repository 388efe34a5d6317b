// The thumbnail side of RecentsStore: each record's "thumb.png", made from its image when missing or replaced
// from a file the editor wrote, and the memo of the latest few thumbnails the tray menu reads from any thread.
// The memo keeps each thumbnail as the encoded bytes of its "thumb.png" (a fraction of its decoded pixels, for a
// program that sits in the tray all day) and decodes them when asked.
// Files are touched on the queue only; the memo only under its mutex, never held while decoding or writing.
#include "RecentsStore.h"

#include "Diagnostics.h"
#include "EngineImage.h"
#include "Sources/Bridge/VantleRecordStore.h"
#include "platform/TaskDispatcher.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

namespace {

constexpr char thumbFile[] = "thumb.png";
const QString detailSeparator = QStringLiteral(" \u00b7 ");

QImage scaledToThumbnail(const QImage &image)
{
    if (image.isNull() || std::max(image.width(), image.height()) <= RecentsStore::thumbnailSide)
        return image;
    return image.scaled(RecentsStore::thumbnailSide, RecentsStore::thumbnailSide, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

// Qt's PNG writer is built into its GUI module, so no plugin is needed; empty when encoding fails.
QByteArray encodePNG(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

QString sizeText(const QImage &image)
{
    return QString::number(image.width()) + QLatin1Char('x') + QString::number(image.height());
}

}

QByteArray RecentsStore::memoized(const QString &id) const
{
    std::lock_guard lock(memoMutex);
    return memo.value(id);
}

QByteArray RecentsStore::encodedThumbnail(const QString &id) const
{
    return memoized(id);
}

QImage RecentsStore::cachedThumbnail(const QString &id) const
{
    return decodedThumbnail(memoized(id));
}

QImage RecentsStore::decodedThumbnail(const QByteArray &encoded)
{
    return encoded.isEmpty() ? QImage() : decodeImageBytesBudgeted(encoded, thumbnailPixelBudget).image;
}

bool RecentsStore::hasCachedThumbnail(const QString &id) const
{
    std::lock_guard lock(memoMutex);
    return memo.contains(id);
}

QImage RecentsStore::thumbnail(const QString &id)
{
    recordQueue.requireNotCurrent("RecentsStore::thumbnail");
    if (QImage cached = cachedThumbnail(id); !cached.isNull())
        return cached;
    return recordQueue.sync([this, &id] { return ensureThumbnail(id); });
}

QImage RecentsStore::ensureThumbnail(const QString &id, const QImage &recorded)
{
    if (handle == nullptr)
        return {};
    if (thumbnailWorkHook)
        thumbnailWorkHook(id);
    const std::optional<QByteArray> stored = readRecordFile(id, thumbFile);
    if (stored && !stored->isEmpty()) {
        if (QImage cached = cachedThumbnail(id); !cached.isNull())
            return cached;
        const BudgetedImage read = decodeImageBytesBudgeted(*stored, thumbnailPixelBudget);
        if (read.tooLarge)
            reportTooLarge(id, thumbFile, read.declared, "a thumbnail");
        const QImage &decoded = read.image;
        const QImage image = scaledToThumbnail(decoded);
        // A larger "thumb.png" (from a hand-edited record) is kept as the thumbnail it gives.
        const QByteArray encoded = image.size() == decoded.size() ? *stored : encodePNG(image);
        if (!image.isNull() && !encoded.isEmpty()) {
            memoize(encoded, id);
            return image;
        }
        // An undecodable or too large "thumb.png" (a hand-edited record) is made again like a missing one.
    }
    return thumbnailFromImage(id, recorded);
}

QImage RecentsStore::thumbnailFromImage(const QString &id, const QImage &recorded)
{
    const std::optional<QString> path = recordFilePath(id, imageFile);
    if (!path || !QFile::exists(*path))
        return {};
    QImage decoded = recorded;
    if (decoded.isNull()) {
        BudgetedImage read = decodeImageFileBudgeted(QFile::encodeName(*path), capturePixelBudget, thumbnailSide);
        if (read.tooLarge)
            reportTooLarge(id, imageFile, read.declared, "a capture");
        decoded = std::move(read.image);
    }
    // Without one the menu shows its placeholder.
    const QImage image = scaledToThumbnail(decoded);
    if (image.isNull())
        return {};
    const QByteArray png = encodePNG(image);
    if (png.isEmpty())
        return {};
    memoize(png, id);
    const bool written = writeRecordFile(id, thumbFile, png);
    logDiagnostic(QStringLiteral("[recents] thumb ")
                  + (written ? QStringLiteral("cached") : QStringLiteral("GENERATED BUT NOT WRITTEN"))
                  + QStringLiteral(" for ") + id.left(8) + detailSeparator + sizeText(image) + detailSeparator
                  + QString::number(png.size()) + QStringLiteral(" bytes"));
    return image;
}

void RecentsStore::backfillThumbnails()
{
    const std::optional<QJsonArray> records = listing();
    if (!records)
        return;
    // Only the records the store keeps: older ones go at the next capture, and a store that grew by hand
    // (thousands of records) would otherwise keep the queue busy for hours.
    QStringList ids;
    for (const QJsonValue &record : *records) {
        if (ids.size() == keptRecords)
            break;
        const QJsonValue id = record.toObject().value(QStringLiteral("id"));
        if (id.isString())
            ids.append(id.toString());
    }
    for (const QString &id : std::as_const(ids)) {
        if (!backfillPending.contains(id))
            backfillPending.append(id);
    }
    // The first step is this block's own.
    if (!backfillStepQueued)
        runBackfillStep();
}

void RecentsStore::requestThumbnail(const QString &id)
{
    if (stopping)
        return;
    recordQueue.async([this, id] {
        if (handle == nullptr || stopping)
            return;
        // Asked for by the menu: next in line, ahead of the records nobody is looking at.
        backfillPending.removeAll(id);
        backfillPending.prepend(id);
        scheduleBackfillStep();
    });
}

void RecentsStore::stopBackgroundWork()
{
    stopping = true;
}

void RecentsStore::setThumbnailWorkHook(std::function<void(const QString &id)> hook)
{
    recordQueue.sync([this, &hook] { thumbnailWorkHook = std::move(hook); });
}

void RecentsStore::scheduleBackfillStep()
{
    if (backfillStepQueued || backfillPending.isEmpty())
        return;
    backfillStepQueued = true;
    recordQueue.async([this] { runBackfillStep(); });
}

// One record a core a step, their images decoded side by side, then the next step goes to the back of the queue:
// whatever was queued meanwhile (the tray menu's listing, a new capture, the clean-exit mark) waits for at most
// one step, about one thumbnail's time, never for all of them. Once the store is stopping no step starts and a
// step under way ends after the record at hand.
void RecentsStore::runBackfillStep()
{
    backfillStepQueued = false;
    if (stopping || handle == nullptr) {
        backfillPending.clear();
        return;
    }
    const QStringList step = backfillPending.mid(0, std::max(1, thumbnailDecoders.maxThreadCount()));
    backfillPending.remove(0, step.size());
    const std::vector<QImage> decoded = decodeForMissingThumbnails(step);
    for (qsizetype index = 0; index < step.size() && !stopping; ++index)
        ensureThumbnail(step[index], decoded[size_t(index)]);
    scheduleBackfillStep();
}

void RecentsStore::setBackfillStepSize(int records)
{
    thumbnailDecoders.setMaxThreadCount(std::max(1, records));
}

std::vector<QImage> RecentsStore::decodeForMissingThumbnails(const QStringList &ids)
{
    std::vector<QImage> decoded(size_t(ids.size()));
    for (qsizetype index = 0; index < ids.size(); ++index) {
        const std::optional<QString> thumb = recordFilePath(ids[index], thumbFile);
        const std::optional<QString> image = recordFilePath(ids[index], imageFile);
        if (stopping)
            break;
        if (!thumb || !image || QFile::exists(*thumb))
            continue;
        thumbnailDecoders.start([path = QFile::encodeName(*image), &into = decoded[size_t(index)]] {
            // One too large is refused again, and logged, when its thumbnail is made from nothing.
            into = decodeImageFileBudgeted(path, capturePixelBudget, thumbnailSide).image;
        });
    }
    thumbnailDecoders.waitForDone();
    return decoded;
}

void RecentsStore::updateThumbnail(const QString &id, const QString &path, bool deleteAfter)
{
    recordQueue.async([this, id, path, deleteAfter] {
        if (handle != nullptr)
            replaceThumbnail(id, path);
        // The canvas hands over a temporary file: it goes whatever became of the thumbnail.
        if (deleteAfter)
            QFile::remove(path);
    });
}

void RecentsStore::replaceThumbnail(const QString &id, const QString &path)
{
    QElapsedTimer elapsed;
    elapsed.start();
    if (!imageExists(id) || !QFile::exists(path))
        return;
    const QImage full = decodeImageFileBudgeted(QFile::encodeName(path), capturePixelBudget).image;
    if (full.isNull())
        return;
    const QImage thumbnail = scaledToThumbnail(full);
    // A file already small enough is kept byte for byte: no decode-and-encode loss, and no encoding time.
    QByteArray bytes;
    bool reused = false;
    if (thumbnail.size() == full.size()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            reused = file.error() == QFileDevice::NoError && !bytes.isEmpty();
        }
    }
    if (!reused)
        bytes = encodePNG(thumbnail);
    if (bytes.isEmpty())
        return;
    writeRecordFile(id, thumbFile, bytes);
    memoize(bytes, id);
    logDiagnostic(QStringLiteral("[recents] thumb updated from saved image for ") + id.left(8) + detailSeparator
                  + sizeText(thumbnail) + detailSeparator
                  + (reused ? QStringLiteral("reused") : QStringLiteral("re-encoded")) + detailSeparator
                  + QString::asprintf("%.0f ms", double(elapsed.nsecsElapsed()) / 1e6));
}

void RecentsStore::reportTooLarge(const QString &id, const char *name, QSize declared, const char *kind)
{
    const QString key = id + QLatin1Char('/') + QLatin1String(name);
    if (reportedTooLarge.contains(key))
        return;
    reportedTooLarge.insert(key);
    logDiagnostic(QStringLiteral("[recents] ") + QLatin1String(name) + QStringLiteral(" of ") + id.left(8)
                  + QStringLiteral(" declares ") + QString::number(declared.width())
                  + QLatin1Char('x') + QString::number(declared.height())
                  + QStringLiteral(" pixels, more than ") + QLatin1String(kind)
                  + QStringLiteral(" can have: not decoded"));
}

void RecentsStore::memoize(const QByteArray &encoded, const QString &id)
{
    {
        std::lock_guard lock(memoMutex);
        if (!memo.contains(id))
            memoOrder.append(id);
        memo.insert(id, encoded);
        while (memoOrder.size() > memoCapacity)
            memo.remove(memoOrder.takeFirst());
    }
    dispatcher.postToMain([store = QPointer<RecentsStore>(this), id] {
        if (store)
            emit store->thumbUpdated(id);
    });
}
