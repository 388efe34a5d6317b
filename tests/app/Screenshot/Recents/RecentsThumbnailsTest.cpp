// Record thumbnails: made from the image when missing, read back at start, replaced from a file the editor
// wrote (kept as it is when small, re-encoded when large), the memo's first-in first-out eviction, and the
// signal that reaches the main thread only after the memo holds the new image.
#include "RecentsFixture.h"

#include "Diagnostics.h"
#include "EngineImage.h"
#include "platform/XdgPaths.h"
#include "Sources/Bridge/VantleImageUtilities.h"
#include "Sources/Bridge/VantleRecordStore.h"

#include <QFile>
#include <QSignalSpy>
#include <QDir>
#include <condition_variable>
#include <mutex>
#include <thread>

using recents_test::RecentsFixture;
using recents_test::patternCapture;
using recents_test::patternImage;
using recents_test::pngDeclaring;

namespace {

class RecentsThumbnailsTest : public RecentsFixture {
protected:
    void SetUp() override
    {
        RecentsFixture::SetUp();
        ASSERT_EQ(store->open(), std::nullopt);
    }

    // An image file written by the engine, the format chosen by the extension.
    QString writeImageFile(const QString &name, int width, int height)
    {
        const QString path = dataHome.path() + "/" + name;
        const QImage image = patternImage(width, height);
        EXPECT_TRUE(vantle_image_write_file(image.constBits(), width, height, int32_t(image.bytesPerLine()),
                                            QFile::encodeName(path).constData()));
        return path;
    }

    // Records of a run that made no thumbnails, newest first.
    QStringList recordsWithoutThumbnails(int count)
    {
        QStringList ids;
        for (int index = 0; index < count; ++index) {
            clock.advance(std::chrono::seconds(1));
            ids.prepend(recordPattern(600, 300));
        }
        for (const QString &id : ids)
            QFile::remove(recordFile(id, "thumb.png"));
        return ids;
    }

    // Records left by an earlier run that kept more of them (or made by hand), none with a thumbnail yet, for a
    // store that is not open yet; their ids newest first.
    QStringList recordsOfAnEarlierRun(int count)
    {
        reopenStore();
        const qint64 start = clock.currentDateTime().toMSecsSinceEpoch();
        VantleRecordStore earlier = vantle_store_open(vantle::platform::bundleIdentifier, start, count);
        EXPECT_NE(earlier, nullptr);
        QStringList ids;
        const QImage image = patternImage(64, 48);
        for (int index = 0; index < count; ++index) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            const QByteArray key = id.toUtf8();
            EXPECT_TRUE(vantle_store_write_png(earlier, key.constData(), "image.png", image.constBits(),
                                               image.width(), image.height(), int32_t(image.bytesPerLine())));
            EXPECT_TRUE(vantle_store_put_record(earlier, key.constData(), start + index * 1000, start + index * 1000,
                                                false, "{\"has_annotations\":false}"));
            ids.prepend(id);
        }
        vantle_store_remove_running_lock(earlier);
        vantle_store_close(earlier);
        return ids;
    }

    int thumbnailFiles(const QStringList &ids)
    {
        int count = 0;
        for (const QString &id : ids)
            count += QFile::exists(recordFile(id, "thumb.png")) ? 1 : 0;
        return count;
    }

    QSize storedThumbSize(const QString &id)
    {
        return decodeImageFile(QFile::encodeName(recordFile(id, "thumb.png"))).size();
    }
};

}

TEST_F(RecentsThumbnailsTest, openBackfillsEveryRecordWithOneSignalEach)
{
    QStringList ids;
    for (int index = 0; index < 3; ++index) {
        clock.advance(std::chrono::seconds(1));
        ids.append(recordPattern(600, 300));
    }
    // One record from an older run has no thumbnail yet.
    QFile::remove(recordFile(ids[1], "thumb.png"));
    reopenStore();
    log.clear();
    QSignalSpy updates(store.get(), &RecentsStore::thumbUpdated);

    ASSERT_EQ(store->open(), std::nullopt);
    drainSteps(3);
    dispatcher.runMainTasks();

    QStringList updated;
    for (const QList<QVariant> &signal : updates)
        updated.append(signal[0].toString());
    EXPECT_EQ(updated, (QStringList{ids[2], ids[1], ids[0]}));
    EXPECT_EQ(storedThumbSize(ids[1]), QSize(512, 256));
    EXPECT_EQ(logLines("[recents] thumb cached for").size(), 1);
    for (const QString &id : ids)
        EXPECT_EQ(store->cachedThumbnail(id).size(), QSize(512, 256));
}

// Records of an older run without thumbnails: the listing asked for right after the start (the tray menu's) waits
// for one step of the backfill (as many records as it takes at once), not for all of them, and the backfill still
// gets through every record.
TEST_F(RecentsThumbnailsTest, theBackfillTakesOneStepsRecordsAtATimeBehindWhatIsQueuedMeanwhile)
{
    const QStringList ids = recordsWithoutThumbnails(6);
    for (const int stepSize : {1, 2, 4}) {
        SCOPED_TRACE(stepSize);
        for (const QString &id : ids)
            QFile::remove(recordFile(id, "thumb.png"));
        reopenStore();
        store->setBackfillStepSize(stepSize);

        ASSERT_EQ(store->open(), std::nullopt);
        const QList<RecentCapture> listed = store->recentCaptures(10);

        EXPECT_EQ(listed.size(), 6);
        EXPECT_LE(thumbnailFiles(ids), stepSize) << "the listing waited behind the whole backfill";
        drainSteps((6 + stepSize - 1) / stepSize);
        EXPECT_EQ(thumbnailFiles(ids), 6);
        for (const QString &id : ids)
            EXPECT_EQ(storedThumbSize(id), QSize(512, 256));
    }
}

// A store that goes while its backfill runs finishes the step at hand and leaves the rest.
TEST_F(RecentsThumbnailsTest, aStoreThatGoesStopsItsBackfill)
{
    const QStringList ids = recordsWithoutThumbnails(6);
    reopenStore();

    store->setBackfillStepSize(1);
    ASSERT_EQ(store->open(), std::nullopt);
    store.reset();

    EXPECT_LE(thumbnailFiles(ids), 2);
}

// Thousands of records left by an earlier run took hours of thumbnail work, though the store keeps only the newest
// few: the others go when the next capture is recorded.
TEST_F(RecentsThumbnailsTest, onlyTheRecordsTheStoreKeepsGetThumbnails)
{
    const QStringList ids = recordsOfAnEarlierRun(30);
    std::atomic<int> work = 0;
    store->setThumbnailWorkHook([&work](const QString &) { ++work; });

    ASSERT_EQ(store->open(), std::nullopt);
    drainSteps(40);

    EXPECT_EQ(work, RecentsStore::keptRecords);
    EXPECT_EQ(thumbnailFiles(ids.mid(0, RecentsStore::keptRecords)), RecentsStore::keptRecords);
    EXPECT_EQ(thumbnailFiles(ids.mid(RecentsStore::keptRecords)), 0);
    EXPECT_EQ(listedIDs().size(), 30) << "nothing is removed before the next capture";
}

// The menu asks for a thumbnail and does not wait: it is made in the backfill's next step, before the records nobody
// asked for, made once, and announced.
TEST_F(RecentsThumbnailsTest, aRequestedThumbnailComesNextWithoutWaitingAndIsAnnounced)
{
    const QStringList ids = recordsOfAnEarlierRun(6);
    QStringList order;
    store->setThumbnailWorkHook([&order](const QString &id) { order.append(id); });
    store->setBackfillStepSize(1);
    QSignalSpy updates(store.get(), &RecentsStore::thumbUpdated);

    ASSERT_EQ(store->open(), std::nullopt);
    store->requestThumbnail(ids.last());
    drainSteps(10);
    dispatcher.runMainTasks();

    // The backfill's first step was under way when the request came.
    ASSERT_EQ(order.size(), 6);
    EXPECT_EQ(order, (QStringList{ids[0], ids[5], ids[1], ids[2], ids[3], ids[4]}));
    EXPECT_EQ(store->cachedThumbnail(ids.last()).size(), QSize(64, 48));
    QStringList announced;
    for (const QList<QVariant> &signal : updates)
        announced.append(signal[0].toString());
    EXPECT_EQ(announced, order);
}

// Quitting stops the backfill and waits for the queue: the record whose thumbnail is being made at that moment is the
// only one it waits for, however many the backfill had left.
TEST_F(RecentsThumbnailsTest, stoppingEndsTheBackfillWithTheRecordAtHand)
{
    const QStringList ids = recordsOfAnEarlierRun(6);
    std::mutex gate;
    std::condition_variable changed;
    int entered = 0;
    bool released = false;
    store->setThumbnailWorkHook([&](const QString &) {
        std::unique_lock lock(gate);
        ++entered;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [&released] { return released; });
    });
    store->setBackfillStepSize(1);
    ASSERT_EQ(store->open(), std::nullopt);
    {
        std::unique_lock lock(gate);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&entered] { return entered == 1; }));
    }

    store->stopBackgroundWork();
    {
        std::lock_guard lock(gate);
        released = true;
    }
    changed.notify_all();
    store->queue().sync([this] { store->close(); });
    drainSteps(10);

    const auto enteredSoFar = [&] {
        std::lock_guard lock(gate);
        return entered;
    };
    EXPECT_EQ(enteredSoFar(), 1);
    EXPECT_EQ(thumbnailFiles(ids), 1);
    store->requestThumbnail(ids.last());
    drainSteps(2);
    EXPECT_EQ(enteredSoFar(), 1) << "a request after the stop makes nothing";
}

TEST_F(RecentsThumbnailsTest, eleventhIdEvictsTheFirstAndAReStoreKeepsItsPlace)
{
    QStringList ids;
    for (int index = 0; index < 10; ++index) {
        clock.advance(std::chrono::seconds(1));
        ids.append(recordPattern(8, 8));
    }
    store->updateThumbnail(ids[0], writeImageFile("again.png", 20, 10), false);
    drain();
    ASSERT_EQ(store->cachedThumbnail(ids[0]).size(), QSize(20, 10));

    clock.advance(std::chrono::seconds(1));
    const QString eleventh = recordPattern(8, 8);

    EXPECT_TRUE(store->cachedThumbnail(ids[0]).isNull());
    for (const QString &id : ids.mid(1))
        EXPECT_FALSE(store->cachedThumbnail(id).isNull());
    EXPECT_FALSE(store->cachedThumbnail(eleventh).isNull());
}

TEST_F(RecentsThumbnailsTest, largeSavedImageIsReEncodedTo512)
{
    const QString id = recordPattern();
    const QString saved = writeImageFile("saved.png", 4000, 3000);
    log.clear();

    store->updateThumbnail(id, saved, false);
    drain();

    EXPECT_EQ(storedThumbSize(id), QSize(512, 384));
    EXPECT_EQ(store->cachedThumbnail(id).size(), QSize(512, 384));
    EXPECT_TRUE(QFile::exists(saved));
    const QStringList lines = logLines("[recents] thumb updated");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QString("[recents] thumb updated from saved image for %1 \u00b7 512x384 \u00b7 "
                                            "re-encoded \u00b7 ").arg(id.left(8))))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" ms"));
}

TEST_F(RecentsThumbnailsTest, smallBakedJpegIsKeptByteForByteAndDeleted)
{
    const QString id = recordPattern();
    const QString baked = writeImageFile("baked.jpg", 400, 250);
    const QByteArray bakedBytes = readFile(baked);
    log.clear();

    store->updateThumbnail(id, baked, true);
    drain();

    EXPECT_EQ(readFile(recordFile(id, "thumb.png")), bakedBytes);
    EXPECT_EQ(store->cachedThumbnail(id).size(), QSize(400, 250));
    EXPECT_FALSE(QFile::exists(baked));
    const QStringList lines = logLines("[recents] thumb updated");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QString("%1 \u00b7 400x250 \u00b7 reused \u00b7 ").arg(id.left(8))))
        << lines[0].toStdString();
}

TEST_F(RecentsThumbnailsTest, nothingIsStoredFromAPrunedRecordOrABadFileYetTheTemporaryFileGoes)
{
    const QString id = recordPattern();
    const QByteArray thumbBefore = readFile(recordFile(id, "thumb.png"));
    dispatcher.runMainTasks();
    log.clear();
    QSignalSpy updates(store.get(), &RecentsStore::thumbUpdated);

    const QString forPruned = writeImageFile("pruned.png", 40, 40);
    store->updateThumbnail("0A1B2C3D-0000-4000-8000-0000000000FF", forPruned, true);
    const QString garbage = dataHome.path() + "/garbage.png";
    writeFile(garbage, "not an image at all");
    store->updateThumbnail(id, garbage, true);
    const QString empty = dataHome.path() + "/empty.png";
    writeFile(empty, "");
    store->updateThumbnail(id, empty, true);
    store->updateThumbnail(id, dataHome.path() + "/missing.png", true);
    drain();
    dispatcher.runMainTasks();

    EXPECT_FALSE(QFile::exists(forPruned));
    EXPECT_FALSE(QFile::exists(garbage));
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_FALSE(QFileInfo::exists(recordFolder("0A1B2C3D-0000-4000-8000-0000000000FF")));
    EXPECT_EQ(readFile(recordFile(id, "thumb.png")), thumbBefore);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(updates.size(), 0);
}

TEST_F(RecentsThumbnailsTest, emptyOrUndecodableThumbIsMadeAgain)
{
    const struct {
        const char *name;
        QByteArray contents;
    } cases[] = {{"empty", ""}, {"garbage", "\x89PNG but not really"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString id = recordPattern(30, 20);
        writeFile(recordFile(id, "thumb.png"), row.contents);
        store->clear(true);
        log.clear();

        EXPECT_EQ(store->thumbnail(id).size(), QSize(30, 20));
        EXPECT_EQ(storedThumbSize(id), QSize(30, 20));
        EXPECT_EQ(logLines("[recents] thumb cached for " + id.left(8)).size(), 1);
    }
}

TEST_F(RecentsThumbnailsTest, thumbnailThatCannotBeWrittenIsStillCachedAndLogged)
{
    const QString id = recordPattern(30, 20);
    // A folder with contents under the thumbnail's name: nothing can be renamed over it.
    QFile::remove(recordFile(id, "thumb.png"));
    ASSERT_TRUE(QDir().mkpath(recordFile(id, "thumb.png") + "/inside"));
    store->clear(true);
    log.clear();

    EXPECT_EQ(store->thumbnail(id).size(), QSize(30, 20));
    EXPECT_EQ(store->cachedThumbnail(id).size(), QSize(30, 20));
    const QStringList lines = logLines("[recents] thumb");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[recents] thumb GENERATED BUT NOT WRITTEN for " + id.left(8) + " \u00b7 30x20"))
        << lines[0].toStdString();
}

// Whichever way a thumbnail reached the memo, what the memo gives is the picture in the record's "thumb.png".
TEST_F(RecentsThumbnailsTest, aCachedThumbnailIsThePictureOfTheThumbFile)
{
    const QString readBack = recordPattern(30, 20);
    // The open record's thumbnail is read back from disk, as at the next start.
    store->clear(true);
    ASSERT_EQ(store->thumbnail(readBack).size(), QSize(30, 20));
    const QString made = recordPattern(600, 300);
    const QString reused = recordPattern();
    store->updateThumbnail(reused, writeImageFile("baked.jpg", 400, 250), true);
    const QString reEncoded = recordPattern();
    store->updateThumbnail(reEncoded, writeImageFile("saved.webp", 1200, 900), false);
    drain();

    const struct {
        const char *name;
        QString id;
        QSize size;
    } cases[] = {{"made from the image", made, {512, 256}},
                 {"a small baked file kept as it is", reused, {400, 250}},
                 {"a large saved file re-encoded", reEncoded, {512, 384}},
                 {"read back from thumb.png", readBack, {30, 20}}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QImage cached = store->cachedThumbnail(row.id);
        EXPECT_EQ(cached.size(), row.size);
        EXPECT_EQ(cached, decodeImageFile(QFile::encodeName(recordFile(row.id, "thumb.png"))));
    }
}

// A "thumb.png" larger than a thumbnail (a record edited by hand) is cached as the thumbnail it gives.
TEST_F(RecentsThumbnailsTest, anOversizedThumbFileIsCachedReduced)
{
    const QString id = recordPattern(30, 20);
    const QString large = writeImageFile("large.png", 1024, 512);
    writeFile(recordFile(id, "thumb.png"), readFile(large));
    store->clear(true);

    EXPECT_EQ(store->thumbnail(id).size(), QSize(512, 256));
    EXPECT_EQ(store->cachedThumbnail(id).size(), QSize(512, 256));
    EXPECT_EQ(readFile(recordFile(id, "thumb.png")), readFile(large)) << "the file is left as it is";
}

// A "thumb.png" that declares a 16000 × 16000 picture is refused from its header, logged once, and made again
// from the record's image, as an undecodable one is: at once, not after decoding a gigabyte.
TEST_F(RecentsThumbnailsTest, aThumbFileDeclaringAHugePictureIsMadeAgainFromTheImage)
{
    const QString id = recordPattern(30, 20);
    writeFile(recordFile(id, "thumb.png"), pngDeclaring(16000, 16000));
    store->clear(true);
    log.clear();

    EXPECT_EQ(store->thumbnail(id).size(), QSize(30, 20));
    EXPECT_EQ(storedThumbSize(id), QSize(30, 20));
    const QStringList refused = logLines("[recents] thumb.png of " + id.left(8));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains("16000x16000")) << refused[0].toStdString();
}

// When neither picture of a record fits what its kind can be, the menu gets no thumbnail (its row shows the
// placeholder), each file is logged once however often the menu asks, and both files are left as they are.
TEST_F(RecentsThumbnailsTest, aRecordWhosePicturesAreBothTooLargeGetsNoThumbnailAndOneLogLineEach)
{
    const QString id = recordPattern(30, 20);
    const QByteArray thumb = pngDeclaring(16000, 16000);
    const QByteArray image = pngDeclaring(20000, 20000);
    writeFile(recordFile(id, "thumb.png"), thumb);
    writeFile(recordFile(id, "image.png"), image);
    store->clear(true);
    log.clear();

    for (int hover = 0; hover < 3; ++hover)
        EXPECT_TRUE(store->thumbnail(id).isNull());
    EXPECT_EQ(logLines("[recents] thumb.png of " + id.left(8)).size(), 1);
    EXPECT_EQ(logLines("[recents] image.png of " + id.left(8)).size(), 1);
    EXPECT_EQ(readFile(recordFile(id, "thumb.png")), thumb);
    EXPECT_EQ(readFile(recordFile(id, "image.png")), image);
}

TEST_F(RecentsThumbnailsTest, slotForTheSignalAlreadyFindsTheImage)
{
    QStringList foundWithImage;
    QObject::connect(store.get(), &RecentsStore::thumbUpdated, [&](const QString &id) {
        if (!store->cachedThumbnail(id).isNull())
            foundWithImage.append(id);
    });
    const QString id = recordPattern();
    dispatcher.runMainTasks();

    EXPECT_EQ(foundWithImage, QStringList{id});
}

TEST_F(RecentsThumbnailsTest, workerThreadMissReadsTheThumbFromDisk)
{
    const QString id = recordPattern(40, 30);
    store->clear(true);
    ASSERT_TRUE(store->cachedThumbnail(id).isNull());

    QImage fromWorker;
    std::thread worker([&] { fromWorker = store->thumbnail(id); });
    worker.join();

    EXPECT_EQ(fromWorker.size(), QSize(40, 30));
    EXPECT_EQ(store->cachedThumbnail(id).size(), QSize(40, 30));
    EXPECT_TRUE(store->thumbnail("0A1B2C3D-0000-4000-8000-000000000000").isNull());
    EXPECT_TRUE(store->cachedThumbnail("unknown").isNull());
}

TEST(RecentsUnusableFolderTest, storeThatCannotOpenListsNothingAndWritesNothing)
{
    ensureApplication();
    QTemporaryDir home;
    const QString regularFile = home.path() + "/file";
    writeFile(regularFile, "x");
    // Below a regular file no folder can be made, whoever runs the test.
    ScopedEnvironment dataHome("XDG_DATA_HOME", regularFile + "/data");
    vantle::platform::ManualClock clock;
    vantle::platform::ManualTaskDispatcher dispatcher;
    RecentsStore store(clock, dispatcher);

    EXPECT_EQ(store.open(), std::nullopt);
    const CapturedImage capture = patternCapture(8, 8);
    const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
    store.recordCapture(capture, id);
    store.saveScene(id, "{}");
    store.markSaved(id);
    store.setOpenRecord(id);
    const QString temporary = home.path() + "/bake.png";
    writeFile(temporary, "x");
    store.updateThumbnail(id, temporary, true);
    store.clear(false);

    EXPECT_TRUE(store.recentCaptures(10).isEmpty());
    EXPECT_FALSE(store.queue().sync([&] { return store.loadCapture(id); }));
    EXPECT_TRUE(store.thumbnail(id).isNull());
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"file"});
    store.queue().sync([&] { store.close(); });
    EXPECT_EQ(dispatcher.pendingMainTasks(), 0);
}

TEST(RecentsUnusableFolderTest, aFolderOfRecentCapturesThatIsAFileIsSaidOnce)
{
    ensureApplication();
    QTemporaryDir home;
    const QString dataFolder = home.path() + "/data/" + vantle::platform::bundleIdentifier;
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    writeFile(dataFolder + "/recents", "not a folder");
    ScopedEnvironment dataHome("XDG_DATA_HOME", home.path() + "/data");
    vantle::platform::MemoryLog log;
    setDiagnosticLog(&log);
    vantle::platform::ManualClock clock;
    vantle::platform::ManualTaskDispatcher dispatcher;
    {
        RecentsStore store(clock, dispatcher);
        EXPECT_EQ(store.open(), std::nullopt);
        const CapturedImage capture = patternCapture(8, 8);
        store.recordCapture(capture, capture.id.toString(QUuid::WithoutBraces).toUpper());
        EXPECT_TRUE(store.recentCaptures(10).isEmpty());
    }
    setDiagnosticLog(nullptr);
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("[recents] cannot open the folder of recent captures (" + dataFolder + "/recents)"))
        << lines[0].toStdString();
    EXPECT_EQ(readFile(dataFolder + "/recents"), QByteArray("not a folder")) << "the user's file is left alone";
}
