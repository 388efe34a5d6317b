// The record side of RecentsStore: opening, recording, scenes, saved marks, listing, loading and clearing.
// Every engine call runs on the queue; the caller's thread takes the time and the data the work needs first.
#include "RecentsStore.h"

#include "Diagnostics.h"
#include "EngineImage.h"
#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleRecordStore.h"
#include "platform/Clock.h"
#include "platform/TaskDispatcher.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStringDecoder>
#include <limits>

namespace {

constexpr char sceneFile[] = "scene.json";

// Log lines name a record by the first eight characters of its id; a shorter id is given whole.
QString shortID(const QString &id)
{
    return id.left(8);
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is converted to a string.
    [[maybe_unused]] const QString decoded = decoder(bytes);
    return !decoder.hasError();
}

// One JSON string value: quote, backslash and control characters escaped, every other byte (slashes and
// UTF-8 sequences included) as it stands.
QByteArray jsonString(const QByteArray &bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + 2);
    text += '"';
    for (const char byte : bytes) {
        switch (byte) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\b': text += "\\b"; break;
        case '\f': text += "\\f"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (static_cast<unsigned char>(byte) < 0x20)
                text += "\\u00" + QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
            else
                text += byte;
        }
    }
    text += '"';
    return text;
}

// Ends the process on a negative value or one above 2147483647. recordCapture calls it only for
// the check and drops the result, so an impossible size stops in the caller's own call and not
// later on the queue.
int32_t checkedInt32(qint64 value, const char *what)
{
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
        qFatal("RecentsStore::recordCapture: the capture's %s %lld does not fit 32 bits", what,
               static_cast<long long>(value));
    return static_cast<int32_t>(value);
}

// The path is kept as the file system's bytes, not as text. A capture with no URL, or with one
// that is not a local file, has no source path.
std::optional<QByteArray> sourcePathBytes(const CapturedImage &capture)
{
    if (!capture.sourceURL || !capture.sourceURL->isLocalFile())
        return std::nullopt;
    return QFile::encodeName(capture.sourceURL->toLocalFile());
}

}

RecentsStore::RecentsStore(vantle::platform::Clock &clock, vantle::platform::TaskDispatcher &dispatcher,
                           QObject *parent)
    : QObject(parent)
    , clock(clock)
    , dispatcher(dispatcher)
    , appID(vantle::platform::bundleIdentifier)
    , recordQueue(std::string(vantle::platform::bundleIdentifier) + ".recents")
{
}

RecentsStore::~RecentsStore()
{
    stopping = true;
    // The handle is closed on the queue because the work there uses it, and set to null so that
    // the null checks in the other methods hold from then on.
    recordQueue.sync([this] {
        if (handle != nullptr)
            vantle_store_close(handle);
        handle = nullptr;
    });
}

vantle::platform::SerialQueue &RecentsStore::queue()
{
    return recordQueue;
}

qint64 RecentsStore::nowMilliseconds() const
{
    return clock.currentDateTime().toMSecsSinceEpoch();
}

// Gives the id of a record to recover, if there is one. None can also mean that the store was
// already open or could not be opened; isOpen() tells a failed open from the rest.
std::optional<QString> RecentsStore::open()
{
    const qint64 now = nowMilliseconds();
    return recordQueue.sync([this, now]() -> std::optional<QString> {
        if (handle != nullptr)
            return std::nullopt;
        handle = vantle_store_open(appID.constData(), now, keptRecords);
        if (handle == nullptr) {
            // Said once a run: open() is the store's only open.
            logDiagnostic(QStringLiteral("[recents] cannot open the folder of recent captures (")
                          + vantle::platform::XdgPaths::dataHome() + QLatin1Char('/') + QString::fromUtf8(appID)
                          + QStringLiteral("/recents): captures are not kept in Recent Captures; make sure that "
                                           "path and the folders above it are folders you can write to"));
            return std::nullopt;
        }
        // Queued and not called here, so that the caller waiting in this sync does not wait for
        // the thumbnails as well.
        recordQueue.async([this] { backfillThumbnails(); });
        char candidate[64] = {};
        if (!vantle_store_get_recovery_candidate(handle, candidate, sizeof candidate))
            return std::nullopt;
        return QString::fromUtf8(candidate);
    });
}

// Must already be running on the queue. It removes the running lock and nothing more: the handle
// stays valid, isOpen() still answers true, and the destructor does the real closing.
void RecentsStore::close()
{
    recordQueue.requireCurrent("RecentsStore::close");
    if (handle != nullptr)
        vantle_store_remove_running_lock(handle);
}

bool RecentsStore::isOpen()
{
    return recordQueue.sync([this] { return handle != nullptr; });
}

void RecentsStore::clear(bool keepOpen)
{
    recordQueue.sync([this, keepOpen] {
        if (handle != nullptr)
            vantle_store_clear(handle, keepOpen);
    });
    // The memo has its own mutex because it is cleared here on the caller's thread, not on the
    // queue. It goes after the records, so entries made while they were being cleared are dropped
    // too, and it is emptied even when the store is not open.
    std::lock_guard lock(memoMutex);
    memo.clear();
    memoOrder.clear();
}

void RecentsStore::recordCapture(const CapturedImage &capture, const QString &id)
{
    checkedInt32(capture.width(), "width");
    checkedInt32(capture.height(), "height");
    checkedInt32(capture.stride(), "stride");
    // A copy of the QImage shares its pixels; the canvas never writes into them.
    QImage pixels = capture.image();
    const std::optional<QByteArray> source = sourcePathBytes(capture);
    // Taken before queueing, so the record carries the time of the call and not the time the queue
    // got round to it.
    const qint64 now = nowMilliseconds();
    recordQueue.async([this, id, pixels = std::move(pixels), source, now] {
        if (handle == nullptr)
            return;
        // Settled before writeNewRecord, which builds the metadata from this map. The removal
        // matters when an id is used again: the earlier capture's path would otherwise be written
        // for the new one.
        if (source)
            sources.insert(id, *source);
        else
            sources.remove(id);
        writeNewRecord(id, pixels, now);
    });
}

// Runs on the queue with an open handle. The order is folder, image, metadata, open mark,
// thumbnail: writeScene takes a record without its image for a removed one, so nothing else is
// written until the image is there.
void RecentsStore::writeNewRecord(const QString &id, const QImage &capturePixels, qint64 now)
{
    const QByteArray key = id.toUtf8();
    vantle_store_ensure_record_dir(handle, key.constData());
    // The engine takes premultiplied BGRA; anything else is converted here, off the main thread.
    const QImage pixels = capturePixels.format() == QImage::Format_ARGB32_Premultiplied
        ? capturePixels
        : capturePixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Written through the store, which keeps its files private to the user.
    const bool written = !pixels.isNull()
        && vantle_store_write_png(handle, key.constData(), imageFile, pixels.constBits(), pixels.width(),
                                  pixels.height(), static_cast<int32_t>(pixels.bytesPerLine()));
    if (!written) {
        // Without its image the record could never be reopened: list nothing rather than a record that fails.
        logDiagnostic(QStringLiteral("[recents] image not written for ") + shortID(id));
        // Returning here also leaves the open record as it was, so it never points at a capture
        // whose image failed.
        noteRecordWrite(id, false);
        return;
    }
    // Must come before storedAppJSON below, which reads the size from this map.
    dims.insert(id, pixels.size());
    // The time is passed twice, as creation and as modification, and the record starts out unsaved
    // and without annotations.
    const bool put =
        vantle_store_put_record(handle, key.constData(), now, now, false, storedAppJSON(id, false).constData());
    if (!put)
        logDiagnostic(QStringLiteral("[recents] metadata not written for ") + shortID(id));
    noteRecordWrite(id, put);
    vantle_store_set_open_record(handle, key.constData());
    ensureThumbnail(id, pixels);
}

void RecentsStore::setOpenRecord(const QString &id)
{
    // Queued like the writes, so it takes effect after a recordCapture asked for earlier, whose
    // own open mark it may replace.
    recordQueue.async([this, id] {
        if (handle != nullptr)
            vantle_store_set_open_record(handle, id.toUtf8().constData());
    });
}

void RecentsStore::saveScene(const QString &id, const QString &json, QSize imageSize)
{
    // The scene is not parsed: a "kind" key anywhere in its text counts as an annotation. A quoted
    // "kind" inside a user's text does not match, since JSON escapes those quotes.
    const bool hasAnnotations = json.contains(QLatin1String("\"kind\""));
    const QByteArray scene = json.toUtf8();
    const qint64 now = nowMilliseconds();
    recordQueue.async([this, id, scene, hasAnnotations, imageSize, now] {
        if (handle != nullptr)
            writeScene(id, scene, hasAnnotations, imageSize, now);
    });
}

// Runs on the queue with an open handle. The metadata is rewritten even when the scene file
// failed, and both must succeed for the record to count as kept.
void RecentsStore::writeScene(const QString &id, const QByteArray &scene, bool hasAnnotations, QSize imageSize,
                              qint64 now)
{
    // A record without its image was pruned or never written: the scene must not bring it back.
    if (!imageExists(id)) {
        reportRemovedFolder(id);
        return;
    }
    // An empty size means the caller has none to give: the last known size stays and goes into the
    // metadata again.
    if (!imageSize.isEmpty())
        dims.insert(id, imageSize);
    // A scene that could not be read and not be set aside is the only copy of those annotations.
    const bool sceneWritten = keptScenes.contains(id) || writeRecordFile(id, sceneFile, scene);
    if (!sceneWritten)
        logDiagnostic(QStringLiteral("[recents] scene not written for ") + shortID(id));
    // put_record keeps an existing record's creation time, so this only makes it modified now and unsaved.
    const bool put = vantle_store_put_record(handle, id.toUtf8().constData(), now, now, false,
                                             storedAppJSON(id, hasAnnotations).constData());
    if (!put)
        logDiagnostic(QStringLiteral("[recents] metadata not written for ") + shortID(id));
    // For a record in keptScenes the scene counts as written though the file was left alone, so it
    // is not reported here as a failure; loadCapture has already put a notice on that capture.
    noteRecordWrite(id, sceneWritten && put);
    ensureThumbnail(id);
}

void RecentsStore::markSaved(const QString &id)
{
    const qint64 now = nowMilliseconds();
    recordQueue.async([this, id, now] {
        if (handle != nullptr)
            vantle_store_mark_saved(handle, id.toUtf8().constData(), now);
    });
}

// Captures the dispatcher and not the store, so the callback is still delivered if the store goes
// first; the dispatcher has to outlive the queued work. The serial queue puts this behind the work
// asked for earlier.
void RecentsStore::afterQueuedWork(std::function<void()> done)
{
    recordQueue.async([&main = dispatcher, done = std::move(done)] { main.postToMain(done); });
}

AutosaveFlushable *RecentsStore::activeEditor() const
{
    // Null when no editor is set, when the editor has been destroyed, or when it does not declare
    // the interface.
    return qobject_cast<AutosaveFlushable *>(editor.data());
}

void RecentsStore::setActiveEditor(QObject *newEditor)
{
    editor = newEditor;
}

// Waits for its turn on the queue, so writes asked for earlier are in the list. Rows are made on
// the caller's thread, and a store that is not open gives an empty list.
QList<RecentCapture> RecentsStore::recentCaptures(int limit)
{
    if (limit < 0)
        qFatal("RecentsStore::recentCaptures: negative limit %d", limit);
    const std::optional<QJsonArray> records = recordQueue.sync([this] { return listing(); });
    QList<RecentCapture> captures;
    if (!records)
        return captures;
    // The limit counts records, not rows: with a limit of 5 and one unreadable record among the
    // first five, four rows come back and the sixth record is not used to fill up.
    const qsizetype count = std::min<qsizetype>(records->size(), limit);
    for (qsizetype index = 0; index < count; ++index) {
        if (const std::optional<RecentCapture> capture = RecentCapture::fromRecord(records->at(index).toObject()))
            captures.append(*capture);
    }
    return captures;
}

// Needs the queue, usually through queue().sync. The image is required and its absence ends the
// load; an unreadable scene or a missing source path only leaves that part out. It also refills
// the maps that later saves of this record build their metadata from.
std::optional<CapturedImage> RecentsStore::loadCapture(const QString &id)
{
    recordQueue.requireCurrent("RecentsStore::loadCapture");
    if (handle == nullptr)
        return std::nullopt;
    const std::optional<QString> path = recordFilePath(id, imageFile);
    if (!path)
        return std::nullopt;
    BudgetedImage read = decodeImageFileBudgeted(QFile::encodeName(*path), capturePixelBudget);
    if (read.tooLarge)
        reportTooLarge(id, imageFile, read.declared, "a capture");
    QImage pixels = std::move(read.image);
    // Covers a missing file, an undecodable one and one over the pixel budget; only the last has
    // been reported above.
    if (pixels.isNull())
        return std::nullopt;
    dims.insert(id, pixels.size());

    CapturedImage capture(std::move(pixels), 1.0);
    // The caller waits in queue().sync, so reading its clock here cannot race with it.
    capture.takenAt = clock.currentDateTime();
    capture.recoveryRecordID = id;
    capture.recoverySceneJSON = readableScene(id, capture.image().size(), capture);
    const std::optional<QString> source = sourcePath(id);
    if (source) {
        // Remembered for later saves: writeScene replaces the metadata with what storedAppJSON
        // builds from the maps, so without this the first edit after a reload would lose the
        // source path.
        sources.insert(id, QFile::encodeName(*source));
        capture.sourceURL = QUrl::fromLocalFile(*source);
    } else {
        sources.remove(id);
    }
    return capture;
}

// The scene is read here as the editor will read it, so that one the editor would drop is known before any
// save of the record can replace it.
std::optional<QString> RecentsStore::readableScene(const QString &id, QSize imageSize, CapturedImage &capture)
{
    // No scene file is the normal state of a capture that was never annotated: no scene and no
    // notice.
    const std::optional<QString> path = recordFilePath(id, sceneFile);
    if (!path || !QFileInfo(*path).exists())
        return std::nullopt;
    const std::optional<QByteArray> bytes = readRecordFile(id, sceneFile);
    // A NUL would end the text the editor reads early, and a save would then drop what follows it.
    if (bytes && isValidUtf8(*bytes) && !bytes->contains('\0')) {
        // A throwaway document of the image's size, made only to see whether the engine accepts
        // the scene. What is returned is the file's own text, not the document written out again.
        VantleDoc document = vantle_doc_create(float(imageSize.width()), float(imageSize.height()));
        const bool readable = document != nullptr && vantle_doc_load_scene_json(document, bytes->constData());
        vantle_doc_destroy(document);
        if (readable)
            return QString::fromUtf8(*bytes);
    }
    // Reached when the file could not be read, is not UTF-8, holds a NUL or was refused by the
    // engine. Setting it aside under another name keeps it from being overwritten by the record's
    // next save.
    const EngineBuffer<char> aside(vantle_store_set_aside_file(handle, id.toUtf8().constData(), sceneFile));
    if (aside) {
        const QString name = QString::fromUtf8(aside.get());
        logDiagnostic(QStringLiteral("[recents] scene of ") + shortID(id)
                      + QStringLiteral(" cannot be read; set aside as ") + QFileInfo(*path).dir().filePath(name));
        capture.restoreNotice = unreadableSceneNotice(name);
    } else {
        // From here on writeScene skips the scene file of this record, while its metadata is still
        // updated.
        keptScenes.insert(id);
        logDiagnostic(QStringLiteral("[recents] scene of ") + shortID(id)
                      + QStringLiteral(" cannot be read and cannot be set aside; kept as it is at ") + *path
                      + QStringLiteral(", and this record's scene is no longer written"));
        capture.restoreNotice = unreadableSceneNotice(std::nullopt);
    }
    return std::nullopt;
}

// The text shown to the user in the two cases: with a name the scene was set aside under it,
// without one it stays in place and blocks new scenes.
QString RecentsStore::unreadableSceneNotice(const std::optional<QString> &name)
{
    if (name)
        return QStringLiteral("Annotations couldn't be read — kept aside as ") + *name;
    return QStringLiteral("Annotations couldn't be read — kept as they were; new ones aren't kept in Recent Captures");
}

// Tells of a record once per run of failures, not once per save. Fail, fail, success, fail gives
// two signals: the second failure finds the id in notKept, and the success takes it out again.
void RecentsStore::noteRecordWrite(const QString &id, bool written)
{
    if (written) {
        notKept.remove(id);
        return;
    }
    if (notKept.contains(id))
        return;
    notKept.insert(id);
    // The signal is emitted on the main thread, by which time the store may be gone; the weak
    // pointer turns that into nothing.
    dispatcher.postToMain([store = QPointer<RecentsStore>(this), id] {
        if (store)
            emit store->recordNotKept(id);
    });
}

// A size or path not in the maps is left out of the JSON. The maps are read without a lock, so
// call this on the queue, where they are filled.
QByteArray RecentsStore::storedAppJSON(const QString &id, bool hasAnnotations) const
{
    const auto size = dims.constFind(id);
    const auto source = sources.constFind(id);
    return appJSON(hasAnnotations, size == dims.cend() ? std::nullopt : std::optional<QSize>(*size),
                   source == sources.cend() ? std::nullopt : std::optional<QByteArray>(*source));
}

// Pruning takes one record's folder; the store's own folder gone means someone removed the data folder while
// the program ran. New captures make it again, but the open capture's edits have nowhere to go: said once, so
// the user learns why it is missing from Recent Captures.
void RecentsStore::reportRemovedFolder(const QString &id)
{
    const std::optional<QString> path = recordFilePath(id, imageFile);
    if (!path || reportedRemovedFolder)
        return;
    // Two steps up from the image file: for a file in /data/recents/ab12 the first gives
    // /data/recents/ab12 and the second /data/recents.
    const QString root = QFileInfo(QFileInfo(*path).absolutePath()).absolutePath();
    // The store's folder is still there, so only this record was pruned. That is ordinary: nothing
    // is logged and the flag stays unset for a later removal.
    if (QFileInfo(root).isDir())
        return;
    reportedRemovedFolder = true;
    logDiagnostic(QStringLiteral("[recents] the folder of recent captures was removed while the program ran (")
                  + root
                  + QStringLiteral("): edits of the open capture are no longer kept in Recent Captures; save it to "
                                   "keep them, new captures start the folder again"));
}

// A path the engine cannot give counts as a missing image, so writeScene drops the scene in that
// case too.
bool RecentsStore::imageExists(const QString &id) const
{
    const std::optional<QString> path = recordFilePath(id, imageFile);
    return path && QFile::exists(*path);
}

std::optional<QString> RecentsStore::recordFilePath(const QString &id, const char *name) const
{
    const EngineBuffer<char> path(vantle_store_record_file_path(handle, id.toUtf8().constData(), name));
    if (!path)
        return std::nullopt;
    // The engine's path is file-system bytes; decodeName is the counterpart of the encodeName that
    // loadCapture applies before decoding the image.
    return QFile::decodeName(path.get());
}

std::optional<QByteArray> RecentsStore::readRecordFile(const QString &id, const char *name) const
{
    size_t length = 0;
    const EngineBuffer<uint8_t> bytes(vantle_store_read_file(handle, id.toUtf8().constData(), name, &length));
    if (!bytes)
        return std::nullopt;
    // The length comes from the engine and not from a terminator, so a NUL inside the file
    // survives for readableScene to find. The bytes are copied, as the engine's buffer is released
    // on return.
    return QByteArray(reinterpret_cast<const char *>(bytes.get()), static_cast<qsizetype>(length));
}

bool RecentsStore::writeRecordFile(const QString &id, const char *name, const QByteArray &bytes) const
{
    return vantle_store_write_file(handle, id.toUtf8().constData(), name,
                                   reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   static_cast<size_t>(bytes.size()));
}

// Call on the queue. None means the store is closed or its answer was no JSON array, which differs
// from the empty array of a store without records.
std::optional<QJsonArray> RecentsStore::listing() const
{
    if (handle == nullptr)
        return std::nullopt;
    const EngineBuffer<char> text(vantle_store_list_records_json(handle));
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text.get()));
    if (!document.isArray())
        return std::nullopt;
    return document.array();
}

std::optional<QString> RecentsStore::sourcePath(const QString &id) const
{
    // Reads the whole listing afresh and searches it from the start, which suits a single load but
    // not a loop over many records.
    const std::optional<QJsonArray> records = listing();
    if (!records)
        return std::nullopt;
    for (const QJsonValue &value : *records) {
        const QJsonObject record = value.toObject();
        if (record.value(QStringLiteral("id")).toString() == id)
            return appInfo(appObject(record)).sourcePath;
    }
    return std::nullopt;
}

QByteArray RecentsStore::appJSON(bool hasAnnotations, std::optional<QSize> size,
                                 const std::optional<QByteArray> &sourcePath)
{
    // An 800 by 600 capture without annotations or source gives
    // {"has_annotations":false,"width":800,"height":600}.
    QByteArray text = "{\"has_annotations\":";
    text += hasAnnotations ? "true" : "false";
    if (size) {
        text += ",\"width\":" + QByteArray::number(size->width());
        text += ",\"height\":" + QByteArray::number(size->height());
    }
    // File names on Linux can be arbitrary bytes, but JSON text must be UTF-8: a path that is not
    // is left out, and the rest of the object stays valid.
    if (sourcePath && isValidUtf8(*sourcePath))
        text += ",\"source_path\":" + jsonString(*sourcePath);
    text += '}';
    return text;
}

// Accepts the app data both as a nested object and as a string holding JSON. Anything else,
// including a string that does not parse, gives an empty object, which appInfo reads as all
// defaults.
QJsonObject RecentsStore::appObject(const QJsonObject &record)
{
    const QJsonValue app = record.value(QStringLiteral("app"));
    if (app.isObject())
        return app.toObject();
    if (app.isString())
        return QJsonDocument::fromJson(app.toString().toUtf8()).object();
    return {};
}

RecentsStore::AppInfo RecentsStore::appInfo(const QJsonObject &app)
{
    AppInfo info;
    info.hasAnnotations = app.value(QStringLiteral("has_annotations")).toBool(false);
    // A hand-edited size no capture can have reads as no size at all, both sides together.
    const qint64 width = app.value(QStringLiteral("width")).toInteger(0);
    const qint64 height = app.value(QStringLiteral("height")).toInteger(0);
    // A missing, fractional or non-numeric side was read as 0 and fails here. With 800 by 0
    // neither side is taken, so a row never shows half a size.
    const auto possible = [](qint64 side) { return side >= 1 && side <= CapturedImage::largestSide; };
    if (possible(width) && possible(height)) {
        info.width = width;
        info.height = height;
    }
    const QJsonValue source = app.value(QStringLiteral("source_path"));
    if (source.isString())
        info.sourcePath = source.toString();
    return info;
}
