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
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <atomic>
#include <functional>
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
    // member reads as false, 0 or no path, and a size no capture can have as 0 × 0.
    struct AppInfo {
        bool hasAnnotations = false;
        qint64 width = 0;
        qint64 height = 0;
        std::optional<QString> sourcePath;
    };

    // What the user is told, once each time it starts happening, when a capture's record cannot be written.
    static inline const QString notKeptTitle = QStringLiteral("This capture can't be kept in Recent Captures");
    static inline const QString notKeptDetail =
        QStringLiteral("The disk may be full. Until space is freed, unsaved work in this capture can't be recovered "
                       "after a crash: save it to keep it.");
    // The status shown with a record whose scene could not be read: its file was set aside under `name`, or
    // (no name) it could not be moved and stays as it is.
    static QString unreadableSceneNotice(const std::optional<QString> &name);

    // Thumbnails are at most this many pixels on their longer side; the memo keeps this many of them, encoded.
    static constexpr int thumbnailSide = 512;
    static constexpr int memoCapacity = 10;
    // The most pixels a stored picture may declare before it is decoded; one that declares more is left as it is,
    // not shown, and logged once. A "thumb.png" the program writes is at most thumbnailSide a side: twice that a
    // side is allowed. A record's image is a screen capture or an opened file, and opening a file already holds
    // it to the decoder's limit of 2^28 pixels (a gigabyte decoded), so that is the bound: every record the
    // program wrote can be opened again.
    static constexpr qint64 thumbnailPixelBudget = qint64(2 * thumbnailSide) * (2 * thumbnailSide);
    static constexpr qint64 capturePixelBudget = qint64(1) << 28;
    // The record store keeps this many records, the newest; older ones go when the next capture is recorded.
    static constexpr int keptRecords = 10;

    // Opens nothing yet. The clock gives "now" for every record time, read on the calling thread; the
    // dispatcher carries thumbUpdated to the main thread. Both must outlive the store.
    RecentsStore(vantle::platform::Clock &clock, vantle::platform::TaskDispatcher &dispatcher,
                 QObject *parent = nullptr);
    // Runs every queued write, then releases the record store's handle. The running marker stays, so a
    // process that ends without close() looks to the next start like a crash.
    ~RecentsStore() override;

    // Opens the record store (waiting for the queue) and returns the record to offer after a crash, if any;
    // then queues the thumbnail backfill, which makes the missing thumbnails of the kept records in small steps
    // behind whatever else is queued. None, and a store that does nothing, when no data folder is usable.
    std::optional<QString> open();
    // From now on no thumbnail work starts: the backfill's remaining steps and pending thumbnail requests do
    // nothing, and a step under way ends after the record at hand. Quitting calls it before it waits for the
    // queue, so it waits for that one record at most. Any thread.
    void stopBackgroundWork();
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
    // cannot be read. A scene that is there but cannot be read is never written over: its file is set aside
    // beside the record (or, when it cannot be moved, the record's scene is no longer written), and the capture
    // carries the notice that says so. Runs on the queue only: callers wrap it in queue().sync.
    std::optional<CapturedImage> loadCapture(const QString &id);

    // The record's thumbnail; on a memo miss it waits for the queue to make or read it, so it must not be
    // called on the queue (and is meant for a worker thread). A null image when there is none.
    QImage thumbnail(const QString &id);
    // Makes or reads the record's thumbnail in the backfill's next step, ahead of the records nobody asked for,
    // and announces it with thumbUpdated; returns at once. For the menu, which must never wait for the queue's
    // thumbnail work. Main thread.
    void requestThumbnail(const QString &id);
    // The memo only: no file is touched, its bytes are decoded outside the lock. Any thread.
    QImage cachedThumbnail(const QString &id) const;
    // The memo's encoded bytes of the record's thumbnail, empty when it holds none; nothing is decoded, so work
    // on another thread can decode them without holding on to the store. Any thread.
    QByteArray encodedThumbnail(const QString &id) const;
    // What cachedThumbnail gives for those bytes: a null image for none. Any thread.
    static QImage decodedThumbnail(const QByteArray &encoded);
    // Whether the memo holds the record's thumbnail; nothing is decoded. Any thread.
    bool hasCachedThumbnail(const QString &id) const;
    // How many records one step of the thumbnail backfill takes, their images decoded side by side: one a core
    // unless set. Set it before open().
    void setBackfillStepSize(int records);
    // Runs on the queue at the start of every record's thumbnail work, with its id: lets a test count that work
    // or hold it. Waits for the queue.
    void setThumbnailWorkHook(std::function<void(const QString &id)> hook);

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
    // A write of the record failed, so it may not be listed and its unsaved work cannot be recovered after a
    // crash; sent on the main thread once, and again only after a later write of the record succeeded.
    void recordNotKept(const QString &id);

private:
    // A record's picture, as the store writes and reads it.
    static constexpr char imageFile[] = "image.png";

    qint64 nowMilliseconds() const;
    QByteArray storedAppJSON(const QString &id, bool hasAnnotations) const;
    void writeNewRecord(const QString &id, const QImage &pixels, qint64 now);
    void writeScene(const QString &id, const QByteArray &scene, bool hasAnnotations, QSize imageSize, qint64 now);
    bool imageExists(const QString &id) const;
    void reportRemovedFolder(const QString &id);
    // Notes whether the record's writes went through, telling the user when they start to fail.
    void noteRecordWrite(const QString &id, bool written);
    std::optional<QString> readableScene(const QString &id, QSize imageSize, CapturedImage &capture);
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
    void scheduleBackfillStep();
    void runBackfillStep();
    // The images of the records that have no thumbnail yet, reduced for one and decoded side by side; a null
    // image for a record that has its thumbnail or whose image cannot be read.
    std::vector<QImage> decodeForMissingThumbnails(const QStringList &ids);
    void replaceThumbnail(const QString &id, const QString &path);
    // Logs, once a run for each record and file, that a stored picture declares more pixels than its kind can have.
    void reportTooLarge(const QString &id, const char *name, QSize declared, const char *kind);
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

    // Set at quit and as the store goes: the backfill's remaining steps then do nothing, so closing never waits
    // for them.
    std::atomic<bool> stopping = false;

    // Touched on the queue only.
    VantleRecordStore handle = nullptr;
    QHash<QString, QSize> dims;
    QHash<QString, QByteArray> sources;
    // The store's folder was found gone while running; said once.
    bool reportedRemovedFolder = false;
    // The stored pictures found too large ("id/name"), each logged once.
    QSet<QString> reportedTooLarge;
    // Records whose last write failed and whose user was told so.
    QSet<QString> notKept;
    // Records whose unreadable scene could not be set aside: their scene file is never written.
    QSet<QString> keptScenes;
    // The records whose thumbnails the backfill still has to ensure, next first; whether its next step is queued.
    QStringList backfillPending;
    bool backfillStepQueued = false;
    std::function<void(const QString &id)> thumbnailWorkHook;

    // The backfill's decoders: a pool of its own, used only from the queue, whose tasks wait on nothing, so a
    // step that waits for them can never wait on a task that waits for the queue.
    QThreadPool thumbnailDecoders;

    // Last, so it is joined before anything its tasks use goes away.
    vantle::platform::SerialQueue recordQueue;
};
