// The application's front end of the on-disk store of recent captures: it records every capture the editor
// shows (image, scene, saved state), lists them, loads one back for restoring or reopening, names the capture
// to offer after a crash, and keeps each record's thumbnail. All disk work runs on the store's own serial
// queue; the GUI thread only takes what the work needs and queues it.
#pragma once

#include "CapturedImage.h"
#include "RecentCapture.h"
#include "RecentsSink.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

typedef struct VantleRecordStoreHandle *VantleRecordStore;

namespace vantle::platform {
class Clock;
class TaskDispatcher;
}

class RecentsStore final : public QObject, public RecentsSink {
    Q_OBJECT

public:
    // What the application keeps in a record's "app" object, read back leniently: a missing or mistyped
    // member reads as false, 0 or no path.
    struct AppInfo {
        bool hasAnnotations = false;
        qint64 width = 0;
        qint64 height = 0;
        std::optional<QString> sourcePath;
    };

    // Thumbnails are at most this many pixels on their longer side; the memo keeps this many of them, encoded.
    static constexpr int thumbnailSide = 512;
    static constexpr int memoCapacity = 10;

    // Opens nothing yet. The clock gives "now" for every record time, read on the calling thread; the
    // dispatcher carries thumbUpdated to the main thread. Both must outlive the store.
    RecentsStore(vantle::platform::Clock &clock, vantle::platform::TaskDispatcher &dispatcher,
                 QObject *parent = nullptr);
    // Runs every queued write, then releases the record store's handle. The running marker stays, so a
    // process that ends without close() looks to the next start like a crash.
    ~RecentsStore() override;

    // Opens the record store (waiting for the queue) and returns the record to offer after a crash, if any;
    // then queues the thumbnail backfill, which makes the missing thumbnails in small steps behind whatever else
    // is queued. None, and a store that does nothing, when no data folder is usable.
    std::optional<QString> open();
    // The clean-exit mark; runs on the queue only (inside queue().sync), after every write queued before it.
    void close();
    // Deletes every record, or all but the open one; empties the thumbnail memo. Waits for the queue.
    void clear(bool keepOpen);
    // Whether open() reached a usable store. Waits for the queue.
    bool isOpen();

    void recordCapture(const CapturedImage &capture, const QString &id) override;
    void setOpenRecord(const QString &id) override;
    // An empty size keeps the size the record has.
    void saveScene(const QString &id, const QString &json, QSize imageSize = {}) override;
    void markSaved(const QString &id) override;
    void updateThumbnail(const QString &id, const QString &path, bool deleteAfter) override;
    // Behind everything queued so far, the thumbnail backfill's queued steps included.
    void afterQueuedWork(std::function<void()> done) override;

    AutosaveFlushable *activeEditor() const override;
    void setActiveEditor(QObject *editor) override;

    // The newest records, at most `limit` of them (not negative); rows the listing cannot fill are skipped.
    // Waits for the queue.
    QList<RecentCapture> recentCaptures(int limit);
    // The record as a new capture that remembers its record, scene and source file; none when its image
    // cannot be read. Runs on the queue only: callers wrap it in queue().sync.
    std::optional<CapturedImage> loadCapture(const QString &id);

    // The record's thumbnail; on a memo miss it waits for the queue to make or read it, so it must not be
    // called on the queue (and is meant for a worker thread). A null image when there is none.
    QImage thumbnail(const QString &id);
    // The memo only: no file is touched, its bytes are decoded outside the lock. Any thread.
    QImage cachedThumbnail(const QString &id) const;
    // Whether the memo holds the record's thumbnail; nothing is decoded. Any thread.
    bool hasCachedThumbnail(const QString &id) const;
    // How many records one step of the thumbnail backfill takes, their images decoded side by side: one a core
    // unless set. Set it before open().
    void setBackfillStepSize(int records);

    vantle::platform::SerialQueue &queue();

    // The "app" object's JSON text, members in a fixed order without spaces; the source path (its bytes as
    // the file system has them) is left out when they are not valid UTF-8.
    static QByteArray appJSON(bool hasAnnotations, std::optional<QSize> size,
                              const std::optional<QByteArray> &sourcePath);
    // The "app" member of one listing object: an object, or a string holding an object's JSON text; anything
    // else reads as empty.
    static QJsonObject appObject(const QJsonObject &record);
    static AppInfo appInfo(const QJsonObject &app);

signals:
    // A record's thumbnail changed in the memo; delivered on the main thread after the memo holds it.
    void thumbUpdated(const QString &id);

private:
    // A record's picture, as the store writes and reads it.
    static constexpr char imageFile[] = "image.png";

    qint64 nowMilliseconds() const;
    QByteArray storedAppJSON(const QString &id, bool hasAnnotations) const;
    void writeNewRecord(const QString &id, const QImage &pixels, qint64 now);
    void writeScene(const QString &id, const QByteArray &scene, bool hasAnnotations, QSize imageSize, qint64 now);
    bool imageExists(const QString &id) const;
    void reportRemovedFolder(const QString &id);
    std::optional<QString> recordFilePath(const QString &id, const char *name) const;
    std::optional<QByteArray> readRecordFile(const QString &id, const char *name) const;
    bool writeRecordFile(const QString &id, const char *name, const QByteArray &bytes) const;
    std::optional<QJsonArray> listing() const;
    std::optional<QString> sourcePath(const QString &id) const;

    // Thumbnails (RecentsThumbnails.cpp).
    // `recorded` is the record's image when the caller still holds it, which spares decoding "image.png".
    QImage ensureThumbnail(const QString &id, const QImage &recorded = QImage());
    QImage thumbnailFromImage(const QString &id, const QImage &recorded);
    void backfillThumbnails();
    void continueBackfill(QStringList ids);
    // The images of the records that have no thumbnail yet, reduced for one and decoded side by side; a null
    // image for a record that has its thumbnail or whose image cannot be read.
    std::vector<QImage> decodeForMissingThumbnails(const QStringList &ids);
    void replaceThumbnail(const QString &id, const QString &path);
    // Keeps the encoded bytes of the record's "thumb.png", whose image is at most thumbnailSide.
    void memoize(const QByteArray &encoded, const QString &id);
    QByteArray memoized(const QString &id) const;

    vantle::platform::Clock &clock;
    vantle::platform::TaskDispatcher &dispatcher;
    const QByteArray appID;
    QPointer<QObject> editor;

    mutable std::mutex memoMutex;
    QHash<QString, QByteArray> memo;
    QStringList memoOrder;

    // Set as the store goes: the backfill's remaining steps then do nothing, so closing never waits for them.
    std::atomic<bool> stopping = false;

    // Touched on the queue only.
    VantleRecordStore handle = nullptr;
    QHash<QString, QSize> dims;
    QHash<QString, QByteArray> sources;
    // The store's folder was found gone while running; said once.
    bool reportedRemovedFolder = false;

    // The backfill's decoders: a pool of its own, used only from the queue, whose tasks wait on nothing, so a
    // step that waits for them can never wait on a task that waits for the queue.
    QThreadPool thumbnailDecoders;

    // Last, so it is joined before anything its tasks use goes away.
    vantle::platform::SerialQueue recordQueue;
};
