// The record side of the store over the real engine: a record's life from capture to saved mark, the order of
// its writes, pruning, loading a record back, clearing, and a data folder that cannot be used.
#include "RecentsFixture.h"

#include "EngineImage.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <atomic>
#include <future>
#include <thread>

using recents_test::RecentsFixture;
using recents_test::metaOf;
using recents_test::openRecordIn;
using recents_test::patternCapture;
using recents_test::patternImage;
using recents_test::pngDeclaring;

namespace {

// Drives a store through its public calls and checks the outcome in its list, its files and its
// log. Recording, scene saves and the saved mark leave work to the queue, so a test drains before
// it looks, and loading has to run on the queue itself. The manual clock moves when a test
// advances it, which gives records distinct creation times where their order matters. Files
// changed by hand are often followed by a reopened store, so that a new start meets them. The
// death tests at the end build stores of their own without the fixture.
class FlushProbe : public QObject, public AutosaveFlushable {
    Q_OBJECT
    Q_INTERFACES(AutosaveFlushable)

public:
    // The count shows that the pointer found through the interface leads back to this object.
    // Q_INTERFACES is what lets qobject_cast find it.
    void flushAutosave() override { ++flushes; }
    int flushes = 0;
};

class RecentsStoreTest : public RecentsFixture {
protected:
    // A fresh data folder has no earlier run to recover, so open() must offer nothing. Tests that
    // call reopenStore() have to open the new store themselves.
    void SetUp() override
    {
        RecentsFixture::SetUp();
        ASSERT_EQ(store->open(), std::nullopt);
    }

    // A missing record is reported without stopping the test; the default row returned lets the
    // caller's other checks run.
    RecentCapture listed(const QString &id)
    {
        for (const RecentCapture &capture : store->recentCaptures(10)) {
            if (capture.id == id)
                return capture;
        }
        ADD_FAILURE() << "record " << id.toStdString() << " is not listed";
        return {};
    }

    // Brings the call onto the queue, where loadCapture must run, and waits for its result, so the
    // reference to the id stays valid.
    std::optional<CapturedImage> load(const QString &id)
    {
        return store->queue().sync([&] { return store->loadCapture(id); });
    }
};

// Scenes as the editor writes them: a shape needs every member of its kind to be read back.
const QString sceneWithShape = R"({"format_version":1,"shapes":[)"
                               R"({"color":"#FF0000FF","h":4,"id":1,"kind":"rect","stroke_width":2,"w":4,"x":1,"y":1}]})";
// A readable scene with an empty list of shapes: it has to clear the edited mark, not count as
// unreadable.
const QString sceneWithoutShapes = R"({"format_version":1,"shapes":[]})";

}

TEST_F(RecentsStoreTest, recordedCaptureIsListedOpenAndDecodesToItsPixels)
{
    // Moves the clock off its starting value, so a record stamped with that value would be
    // noticed.
    clock.advance(std::chrono::seconds(5));
    const QString id = recordPattern(64, 48);

    EXPECT_EQ(decodeImageFile(QFile::encodeName(recordFile(id, "image.png"))), patternImage(64, 48));
    EXPECT_EQ(openRecordIn(recentsFolder()), id);
    const RecentCapture capture = listed(id);
    EXPECT_EQ(capture.takenAt, clock.currentDateTime());
    EXPECT_FALSE(capture.saved);
    EXPECT_FALSE(capture.edited);
    EXPECT_EQ(capture.width, 64);
    EXPECT_EQ(capture.height, 48);
    EXPECT_EQ(metaOf(recordFolder(id)).value("app").toObject(),
              (QJsonObject{{"has_annotations", false}, {"width", 64}, {"height", 48}}));

    // The byte count is taken from the file, because the length of a PNG depends on its encoder. A
    // 64x48 picture needs no scaling, so the thumbnail has the same size.
    const qsizetype thumbBytes = readFile(recordFile(id, "thumb.png")).size();
    ASSERT_GT(thumbBytes, 0);
    EXPECT_EQ(logLines("[recents] thumb"),
              QStringList{QString("[recents] thumb cached for %1 \u00b7 64x48 \u00b7 %2 bytes")
                              .arg(id.left(8)).arg(thumbBytes)});
}

TEST_F(RecentsStoreTest, recordingSharesThePixelsInsteadOfCopyingThem)
{
    // Keeps the first task on the queue spinning until the test has looked. The tasks refer to
    // this local, so it must outlive them.
    std::atomic<bool> release{false};
    // Holds the queue so the store's reference to the pixels is still there when the test looks.
    store->queue().async([&] {
        while (!release.load())
            std::this_thread::yield();
    });
    // Larger than a thumbnail, so the memo keeps a scaled image of its own.
    const CapturedImage capture = patternCapture(640, 400);
    const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();

    store->recordCapture(capture, id);

    // isDetached() is false while another QImage shares the pixels, which shows that the waiting
    // work holds a reference. This has to be an EXPECT: leaving the test here would never set
    // release, and the queue would spin for ever.
    EXPECT_FALSE(capture.pixels.isDetached());
    release = true;
    drain();
    // With the work done and its reference dropped, the capture is the sole owner again. A
    // reference kept anywhere in the store would show here.
    EXPECT_TRUE(capture.pixels.isDetached());
    EXPECT_EQ(decodeImageFile(QFile::encodeName(recordFile(id, "image.png"))), patternImage(640, 400));
}

TEST_F(RecentsStoreTest, scenesSetAnnotationsAndASceneAfterTheSavedMarkMakesTheRecordUnsaved)
{
    const QString id = recordPattern();

    store->saveScene(id, sceneWithShape);
    drain();
    EXPECT_EQ(readFile(recordFile(id, "scene.json")), sceneWithShape.toUtf8());
    EXPECT_TRUE(listed(id).edited);
    // Saving a scene rewrites the metadata to set the annotation mark; the width recorded with the
    // capture must survive that.
    EXPECT_EQ(metaOf(recordFolder(id)).value("app").toObject().value("width"), 64);

    // Without this step the time of the saved mark would equal the creation time, and the check
    // below could not tell them apart.
    clock.advance(std::chrono::seconds(1));
    store->markSaved(id);
    drain();
    EXPECT_TRUE(listed(id).saved);
    EXPECT_EQ(metaOf(recordFolder(id)).value("last_modified_unix_ms").toInteger(),
              clock.currentDateTime().toMSecsSinceEpoch());

    // One call undoes both marks: a scene after the save makes the record unsaved, and its empty
    // list of shapes makes it unedited.
    store->saveScene(id, sceneWithoutShapes);
    drain();
    EXPECT_FALSE(listed(id).saved);
    EXPECT_FALSE(listed(id).edited);
}

// After a crop the list gives the size the capture shows; a scene saved without a size keeps it.
TEST_F(RecentsStoreTest, aSceneWithTheCroppedSizeGivesTheListThatSize)
{
    const QString id = recordPattern();
    store->saveScene(id, sceneWithShape, QSize(30, 20));
    drain();
    EXPECT_EQ(listed(id).width, 30);
    EXPECT_EQ(listed(id).height, 20);
    // This save passes no size. A width of 64 below would mean that it fell back on the size of
    // the picture.
    store->saveScene(id, sceneWithoutShapes);
    drain();
    EXPECT_EQ(listed(id).width, 30);
    EXPECT_EQ(listed(id).height, 20);
}

// A scene for a record without an image is not written, so scene.json can exist only if the image
// went first. There is no drain between the two calls, which leaves the order to the store.
TEST_F(RecentsStoreTest, imageLandsBeforeASceneQueuedRightAfterTheCapture)
{
    const CapturedImage capture = patternCapture(640, 400);
    const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
    store->recordCapture(capture, id);
    store->saveScene(id, sceneWithShape);
    drain();

    EXPECT_EQ(readFile(recordFile(id, "scene.json")), sceneWithShape.toUtf8());
    EXPECT_TRUE(listed(id).edited);
}

// The answer comes on the main thread, once what was asked before it is on disk.
TEST_F(RecentsStoreTest, afterQueuedWorkAnswersOnTheMainThreadOnceTheEarlierWritesAreDone)
{
    const QString id = recordPattern();
    // Runs what recording left for the main thread, so the later runs concern the question alone.
    dispatcher.runMainTasks();
    // The gate blocks the queue until the promise is set. The task takes a copy of the shared
    // future and so holds its own handle on it.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    store->queue().async([opened] { opened.wait(); });
    store->saveScene(id, sceneWithShape);
    bool answered = false;
    QByteArray sceneWhenAnswered;
    // The file is read inside the answer, so the check sees what was on disk at that moment and
    // not what arrived later.
    store->afterQueuedWork([&] {
        answered = true;
        sceneWhenAnswered = readFile(recordFile(id, "scene.json"));
    });
    dispatcher.runMainTasks();
    EXPECT_FALSE(answered) << "answered before the queue reached the question";

    gate.set_value();
    // The queue has now passed the question, but the answer waits in the dispatcher until the main
    // tasks are run.
    drain();
    EXPECT_FALSE(answered) << "answered off the main thread";
    dispatcher.runMainTasks();
    EXPECT_TRUE(answered);
    EXPECT_EQ(sceneWhenAnswered, sceneWithShape.toUtf8());
}

TEST_F(RecentsStoreTest, sceneForARecordWithoutImageWritesNothing)
{
    // An id that was never recorded. Had the save created the folder, there would be a record with
    // annotations and no picture.
    const QString id = "0A1B2C3D-0000-4000-8000-000000000001";
    store->saveScene(id, sceneWithShape);
    drain();

    EXPECT_FALSE(QFileInfo::exists(recordFolder(id)));
    EXPECT_TRUE(listedIDs().isEmpty());
    // A record without its folder in a store that is there (pruned, never written) is nothing to report.
    EXPECT_TRUE(logLines("[recents] the folder of recent captures").isEmpty());
}

TEST_F(RecentsStoreTest, aDataFolderRemovedWhileRunningIsSaidOnceAndTheNextCaptureMakesItAgain)
{
    const QString id = recordPattern();
    // Takes the whole application folder away, the running marker included, while the store is
    // still open.
    ASSERT_TRUE(QDir(dataHome.path() + "/" + vantle::platform::bundleIdentifier).removeRecursively());

    // Three saves meet the same loss, which tells one message per loss from one per save.
    for (int edit = 0; edit < 3; ++edit)
        store->saveScene(id, sceneWithShape);
    drain();
    const QStringList said = logLines("[recents] the folder of recent captures was removed");
    ASSERT_EQ(said.size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(said[0].contains(recentsFolder())) << said[0].toStdString();

    // The next capture makes the folder again; the loss is not said again.
    const QString next = recordPattern();
    EXPECT_TRUE(QFileInfo::exists(recordFile(next, "image.png")));
    EXPECT_TRUE(listedIDs().contains(next));
    // The folder exists again and this id was never recorded, so the save has nothing to report
    // and the count stays at one.
    store->saveScene("0A1B2C3D-0000-4000-8000-000000000009", sceneWithShape);
    drain();
    EXPECT_EQ(logLines("[recents] the folder of recent captures was removed").size(), 1);
}

TEST_F(RecentsStoreTest, twelveCapturesLeaveTheTenNewest)
{
    QStringList ids;
    for (int index = 0; index < 12; ++index) {
        // With equal creation times there would be no telling which records are the newest.
        clock.advance(std::chrono::seconds(1));
        ids.append(recordPattern(8, 8));
    }

    // The ids are in order of capture. Of 0 to 11 the limit of ten drops 0 and 1; the list must
    // then run from 11 down to 2.
    QStringList newestFirst = ids.mid(2);
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(listedIDs(), newestFirst);
    EXPECT_FALSE(QFileInfo::exists(recordFolder(ids[0])));
    EXPECT_FALSE(QFileInfo::exists(recordFolder(ids[1])));
}

TEST_F(RecentsStoreTest, reopenedOldestRecordSurvivesAndTheNextCaptureBecomesOpen)
{
    QStringList ids;
    for (int index = 0; index < 10; ++index) {
        clock.advance(std::chrono::seconds(1));
        ids.append(recordPattern(8, 8));
    }
    // The oldest record would be the first to go when an eleventh arrives. Being open protects it,
    // so ids[1] goes in its place.
    store->setOpenRecord(ids[0]);
    clock.advance(std::chrono::seconds(1));
    const QString newest = recordPattern(8, 8);

    EXPECT_TRUE(QFileInfo::exists(recordFolder(ids[0])));
    EXPECT_FALSE(QFileInfo::exists(recordFolder(ids[1])));
    // Recording makes the new capture the open one, which ends the protection of ids[0].
    EXPECT_EQ(openRecordIn(recentsFolder()), newest);

    // The oldest is no longer open, so it is the next to go.
    clock.advance(std::chrono::seconds(1));
    // Ten records are left: ids[0], ids[2] to ids[9] and the newest. One more makes eleven, and
    // the oldest is now free to go.
    recordPattern(8, 8);
    EXPECT_FALSE(QFileInfo::exists(recordFolder(ids[0])));
    EXPECT_TRUE(QFileInfo::exists(recordFolder(ids[2])));
}

TEST_F(RecentsStoreTest, loadedRecordIsANewCaptureWithSceneAndSource)
{
    // The letter outside ASCII and the quotes take the path through the escaping in the metadata
    // and back.
    const QString sourceFile = dataHome.path() + "/shots/é \"quoted\".png";
    QDir().mkpath(dataHome.path() + "/shots");
    ASSERT_TRUE(patternImage(32, 16).save(sourceFile, "PNG"));
    // The scale differs from the 2.0 of patternCapture, so a fixed value on loading would be
    // caught.
    CapturedImage opened(patternImage(32, 16), 1.0);
    opened.sourceURL = QUrl::fromLocalFile(sourceFile);
    const QString id = opened.id.toString(QUuid::WithoutBraces).toUpper();
    store->recordCapture(opened, id);
    store->saveScene(id, sceneWithShape);
    drain();
    // Separates the time of loading from the time of recording: the loaded capture must carry the
    // later one.
    clock.advance(std::chrono::minutes(3));

    const std::optional<CapturedImage> loaded = load(id);

    ASSERT_TRUE(loaded);
    // The loaded capture has an id of its own; recoveryRecordID is its link to the record it came
    // from.
    EXPECT_NE(loaded->id, opened.id);
    EXPECT_EQ(loaded->image(), patternImage(32, 16));
    EXPECT_EQ(loaded->scale(), 1.0);
    EXPECT_FALSE(loaded->timings);
    EXPECT_FALSE(loaded->isSample);
    EXPECT_EQ(loaded->takenAt, clock.currentDateTime());
    EXPECT_EQ(loaded->recoveryRecordID, id);
    EXPECT_EQ(loaded->recoverySceneJSON, sceneWithShape);
    EXPECT_EQ(loaded->sourceURL, QUrl::fromLocalFile(sourceFile));
}

TEST_F(RecentsStoreTest, sourceSurvivesARestartAndLaterMetadataRewrites)
{
    CapturedImage opened(patternImage(16, 16), 1.0);
    // The test does not create this file; the path has to come back whether or not it exists.
    opened.sourceURL = QUrl::fromLocalFile("/tmp/a/b.png");
    const QString id = opened.id.toString(QUuid::WithoutBraces).toUpper();
    store->recordCapture(opened, id);
    drain();
    // A new store has nothing of the old one in memory, so the path must come from the metadata on
    // disk.
    reopenStore();
    ASSERT_EQ(store->open(), std::nullopt);

    ASSERT_TRUE(load(id));
    // The scene rewrites the "app" object after the restart. Building it anew from size and
    // annotations would lose the source path.
    store->saveScene(id, sceneWithShape);
    drain();

    EXPECT_EQ(metaOf(recordFolder(id)).value("app").toObject().value("source_path"), "/tmp/a/b.png");
    EXPECT_EQ(load(id)->sourceURL, QUrl::fromLocalFile("/tmp/a/b.png"));
}

TEST_F(RecentsStoreTest, handEditedRecordsLoadWhatTheyCan)
{
    const QString id = recordPattern(16, 16);
    // The bytes FF FE are not valid UTF-8. The scene is lost to the capture, but its picture still
    // has to load.
    writeFile(recordFile(id, "scene.json"), QByteArray("{\"text\":\"\xff\xfe\"}"));
    std::optional<CapturedImage> loaded = load(id);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->recoverySceneJSON);
    EXPECT_FALSE(loaded->sourceURL);

    // Without a readable picture there is nothing to open, so the whole load gives no value.
    writeFile(recordFile(id, "image.png"), "not an image");
    EXPECT_FALSE(load(id));
    EXPECT_FALSE(load("no-such-record"));
}

// A record's image that declares more pixels than a capture can have is refused from its header, before a
// gigabyte is allocated for it: nothing opens, the file stays, and it is logged once however often it is asked for.
TEST_F(RecentsStoreTest, aRecordImageLargerThanACaptureCanBeIsRefusedAndLoggedOnce)
{
    const QString id = recordPattern(16, 16);
    // At four bytes a pixel, 20000 x 20000 would take 1,600,000,000 bytes; the file itself has 66.
    const QByteArray huge = pngDeclaring(20000, 20000);
    writeFile(recordFile(id, "image.png"), huge);
    // Drops the lines from recording, so what is counted below comes from the two loads.
    log.clear();

    EXPECT_FALSE(load(id));
    EXPECT_FALSE(load(id));
    const QStringList lines = logLines("[recents] image.png of " + id.left(8));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("20000x20000")) << lines[0].toStdString();
    // Refusing the image must not replace or shorten the file.
    EXPECT_EQ(readFile(recordFile(id, "image.png")), huge);
}

// A scene this version cannot read (a newer version's, a torn one, not even text) is the only copy of those
// annotations: the record opens without them and says so, and the first edit's scene is written beside them.
TEST_F(RecentsStoreTest, aSceneThatCannotBeReadIsSetAsideAndTheFirstEditKeepsItsBytes)
{
    const struct {
        const char *what;
        QByteArray scene;
    } cases[] = {
        {"a newer version", R"({"format_version":2,"shapes":[{"kind":"rect","id":1}]})"},
        {"cut short", R"({"format_version":1,"shapes":[{"kind":"ar)"},
        {"not UTF-8", "{\"text\":\"\xff\xfe\"}"},
        {"empty", ""},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        const QString id = recordPattern(16, 16);
        writeFile(recordFile(id, "scene.json"), row.scene);
        // The fresh store has no memory of the record, so it meets the scene as the next start of
        // the program would.
        reopenStore();
        ASSERT_EQ(store->open(), std::nullopt);

        const std::optional<CapturedImage> loaded = load(id);
        ASSERT_TRUE(loaded);
        EXPECT_FALSE(loaded->recoverySceneJSON);
        EXPECT_EQ(loaded->restoreNotice, RecentsStore::unreadableSceneNotice(QStringLiteral("scene.unreadable.json")));
        // The bytes must be the same as before, whether or not they are text: a pass through
        // QString would change those that are not UTF-8.
        EXPECT_EQ(readFile(recordFile(id, "scene.unreadable.json")), row.scene);
        // The log is not cleared between the cases. The start of the id in the prefix limits the
        // count to this record.
        EXPECT_EQ(logLines("[recents] scene of " + id.left(8) + " cannot be read; set aside as ").size(), 1);

        // The name scene.json is free now, so the save writes there and leaves the older bytes
        // alone.
        store->saveScene(id, sceneWithShape);
        drain();
        EXPECT_EQ(readFile(recordFile(id, "scene.json")), sceneWithShape.toUtf8());
        EXPECT_EQ(readFile(recordFile(id, "scene.unreadable.json")), row.scene);
        EXPECT_EQ(load(id)->recoverySceneJSON, sceneWithShape);
    }
}

// When even moving the unreadable scene aside fails, it stays where it is and the record's scene is never written
// again in this run; the user is told that new annotations are not kept.
TEST_F(RecentsStoreTest, aSceneThatCannotBeSetAsideIsNeverWrittenOver)
{
    const QString id = recordPattern(16, 16);
    const QByteArray newer = R"({"format_version":2,"shapes":[]})";
    writeFile(recordFile(id, "scene.json"), newer);
    // Every name the scene could be set aside under is taken.
    writeFile(recordFile(id, "scene.unreadable.json"), "taken");
    // With the name above, numbers 2 to 100 make a hundred names taken. A single free one would
    // let the store set the scene aside.
    for (int number = 2; number <= 100; ++number)
        writeFile(recordFile(id, QString("scene.unreadable-%1.json").arg(number)), "taken");

    const std::optional<CapturedImage> loaded = load(id);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->recoverySceneJSON);
    EXPECT_EQ(loaded->restoreNotice, RecentsStore::unreadableSceneNotice(std::nullopt));
    // The scene itself must not be written, yet the record's metadata still takes the annotation
    // mark, as the last check shows.
    store->saveScene(id, sceneWithShape);
    drain();
    EXPECT_EQ(readFile(recordFile(id, "scene.json")), newer);
    EXPECT_EQ(readFile(recordFile(id, "scene.unreadable.json")), "taken");
    EXPECT_TRUE(listed(id).edited) << "the record itself is still kept";
}

// The list shows a size only when a capture could have it; a hand-edited one (or a damaged one) shows none.
TEST_F(RecentsStoreTest, aSizeNoCaptureCanHaveReadsAsNoSize)
{
    // The two sides stand or fall together: 10 x -5 reads as 0 x 0, not as 10 x 0. The largest
    // side is still allowed, one more is not.
    const struct {
        qint64 width, height;
        qint64 readWidth, readHeight;
    } cases[] = {
        {1440, 900, 1440, 900},
        {CapturedImage::largestSide, 1, CapturedImage::largestSide, 1},
        {2147483647, 2147483647, 0, 0},
        {CapturedImage::largestSide + 1, 10, 0, 0},
        {10, -5, 0, 0},
        {0, 10, 0, 0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(QString("%1 x %2").arg(row.width).arg(row.height).toStdString());
        const RecentsStore::AppInfo info =
            RecentsStore::appInfo(QJsonObject{{"width", row.width}, {"height", row.height}});
        EXPECT_EQ(info.width, row.readWidth);
        EXPECT_EQ(info.height, row.readHeight);
    }

    // The same rule through a record on disk: the metadata is changed by hand and read by a fresh
    // store.
    const QString id = recordPattern(16, 16);
    QJsonObject meta = metaOf(recordFolder(id));
    meta.insert("app", QJsonObject{{"has_annotations", false}, {"width", 2147483647}, {"height", 2147483647}});
    writeFile(recordFile(id, "meta.json"), QJsonDocument(meta).toJson());
    reopenStore();
    ASSERT_EQ(store->open(), std::nullopt);
    EXPECT_EQ(listed(id).width, 0);
    EXPECT_EQ(listed(id).height, 0);
}

// The folder of recent captures made a link to a folder of the user's: the store works in it, and a start,
// captures past the limit, and clearing leave everything of theirs as it was, permissions included.
TEST_F(RecentsStoreTest, aRecentsFolderLinkedToTheUsersFolderChangesNothingOfTheirs)
{
    // The store has to go before its folder is swapped for a link, and the folder must be removed
    // because a link cannot take a name in use.
    store.reset();
    ASSERT_TRUE(QDir(recentsFolder()).removeRecursively());
    const QString work = dataHome.path() + "/work";
    ASSERT_TRUE(QDir().mkpath(work + "/thesis"));
    writeFile(work + "/thesis/chapter1.txt", "chapter one");
    writeFile(work + "/notes.txt", "notes");
    // Others may read this file. Had the store tightened permissions on what it found in the
    // folder, the flag checked at the end would be gone.
    ASSERT_TRUE(QFile::setPermissions(work + "/notes.txt", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                                | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(work, recentsFolder()));
    store = std::make_unique<RecentsStore>(clock, dispatcher);
    ASSERT_EQ(store->open(), std::nullopt);

    QStringList ids;
    for (int capture = 0; capture < 12; ++capture) {
        clock.advance(std::chrono::seconds(1));
        // Prepending gives the newest first, the order of the list, so the first ten ids are the
        // ones to be kept.
        ids.prepend(recordPattern(8, 8));
    }
    EXPECT_EQ(listedIDs(), ids.mid(0, 10));
    EXPECT_TRUE(QFileInfo::exists(work + "/" + ids.first() + "/image.png"));
    store->clear(false);
    EXPECT_TRUE(listedIDs().isEmpty());
    reopenStore();
    ASSERT_EQ(store->open(), std::nullopt);

    // Hidden entries are included, so a leftover temporary file would show up too.
    QStringList left = QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The store's own marker may be here while it is open; removeAll does nothing if it is not.
    left.removeAll("running.lock");
    EXPECT_EQ(left, (QStringList{"notes.txt", "thesis"}));
    EXPECT_EQ(readFile(work + "/thesis/chapter1.txt"), "chapter one");
    EXPECT_EQ(readFile(work + "/notes.txt"), "notes");
    EXPECT_TRUE(QFileInfo(work + "/notes.txt").permissions().testFlag(QFile::ReadOther));
    EXPECT_TRUE(QFileInfo(recentsFolder()).isSymLink());
}

// The capture beside a damaged "meta.json" is the user's: it stays on disk, only the list leaves it out.
TEST_F(RecentsStoreTest, recordWithBadMetadataIsKeptButNotListedAtTheNextStart)
{
    const QString listedRecord = recordPattern(16, 16);
    clock.advance(std::chrono::seconds(1));
    const QString broken = recordPattern(16, 16);
    // Read before the damage, to be compared after the start.
    const QByteArray image = readFile(recordFile(broken, "image.png"));
    writeFile(recordFile(broken, "meta.json"), "{\"id\": truncated");
    reopenStore();

    EXPECT_EQ(store->open(), std::nullopt);
    EXPECT_EQ(listedIDs(), QStringList{listedRecord});
    EXPECT_EQ(readFile(recordFile(broken, "meta.json")), "{\"id\": truncated");
    EXPECT_EQ(readFile(recordFile(broken, "image.png")), image);
}

TEST_F(RecentsStoreTest, garbageAppObjectReadsAsEmpty)
{
    const QString id = recordPattern(16, 16);
    QJsonObject meta = metaOf(recordFolder(id));
    // The metadata stays valid JSON and just this member has the wrong type, so the record is
    // listed without its size and annotations.
    meta.insert("app", 42);
    writeFile(recordFile(id, "meta.json"), QJsonDocument(meta).toJson());
    reopenStore();
    ASSERT_EQ(store->open(), std::nullopt);

    const RecentCapture capture = listed(id);
    EXPECT_FALSE(capture.edited);
    EXPECT_EQ(capture.width, 0);
    EXPECT_EQ(capture.height, 0);
}

TEST_F(RecentsStoreTest, clearKeepingTheOpenRecordKeepsItsFolderAndEmptiesTheMemo)
{
    const QString older = recordPattern();
    clock.advance(std::chrono::seconds(1));
    const QString open = recordPattern();
    // The thumbnail must be in the memo beforehand, or finding none after clearing would prove
    // nothing.
    ASSERT_FALSE(store->cachedThumbnail(open).isNull());

    // No drain follows: the folders are checked straight away, so clear() must have done its work
    // when it returns.
    store->clear(true);

    EXPECT_EQ(listedIDs(), QStringList{open});
    EXPECT_FALSE(QFileInfo::exists(recordFolder(older)));
    EXPECT_TRUE(QFileInfo::exists(recordFile(open, "image.png")));
    // The memo is emptied even for the record that is kept.
    EXPECT_TRUE(store->cachedThumbnail(open).isNull());
    EXPECT_TRUE(store->cachedThumbnail(older).isNull());

    store->clear(false);
    EXPECT_TRUE(listedIDs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(recordFolder(open)));
}

TEST_F(RecentsStoreTest, limitCutsTheListAndZeroGivesNone)
{
    for (int index = 0; index < 3; ++index) {
        clock.advance(std::chrono::seconds(1));
        recordPattern(8, 8);
    }
    EXPECT_EQ(store->recentCaptures(2).size(), 2);
    // Zero is a valid limit and gives an empty list; a negative one stops the program, as a death
    // test below shows.
    EXPECT_TRUE(store->recentCaptures(0).isEmpty());
}

TEST_F(RecentsStoreTest, activeEditorIsHeldWeaklyAndFoundThroughItsInterface)
{
    auto editor = std::make_unique<FlushProbe>();
    store->setActiveEditor(editor.get());
    // The interface is the second base of the probe, so its address can differ from that of the
    // QObject. The cast makes that adjustment before the comparison.
    ASSERT_EQ(store->activeEditor(), static_cast<AutosaveFlushable *>(editor.get()));
    store->activeEditor()->flushAutosave();
    EXPECT_EQ(editor->flushes, 1);

    // The store does not own the editor. Once it is destroyed the answer must turn to null by
    // itself, with no call to unset it.
    editor.reset();
    EXPECT_EQ(store->activeEditor(), nullptr);

    // A live object without the interface gives null as well, so callers have one case to check.
    QObject plain;
    store->setActiveEditor(&plain);
    EXPECT_EQ(store->activeEditor(), nullptr);
}

TEST(RecentsStoreDeathTest, negativeLimitStops)
{
    // A plain fork copies the calling thread alone, which can leave locks held by threads that no
    // longer exist. This style starts the test program afresh for the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            vantle::platform::ManualClock clock;
            vantle::platform::ManualTaskDispatcher dispatcher;
            RecentsStore store(clock, dispatcher);
            store.recentCaptures(-1);
        },
        "negative limit");
}

// The rule is the reverse of the one for loadCapture: thumbnail stops the program on the queue,
// loadCapture anywhere else.
TEST(RecentsStoreDeathTest, thumbnailOnTheQueueStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            vantle::platform::ManualClock clock;
            vantle::platform::ManualTaskDispatcher dispatcher;
            RecentsStore store(clock, dispatcher);
            store.queue().sync([&] { store.thumbnail("A"); });
        },
        "RecentsStore::thumbnail called on the queue");
}

TEST(RecentsStoreDeathTest, loadCaptureOffTheQueueStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            vantle::platform::ManualClock clock;
            vantle::platform::ManualTaskDispatcher dispatcher;
            RecentsStore store(clock, dispatcher);
            store.loadCapture("A");
        },
        "RecentsStore::loadCapture called off the queue");
}

// The row length is 1 << 32, or 4294967296 bytes, one more than 32 bits can hold. The image merely
// borrows the address of the store, which is far smaller than such a row, so the program must stop
// before a pixel is touched.
TEST(RecentsStoreDeathTest, captureBeyond32BitsStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            vantle::platform::ManualClock clock;
            vantle::platform::ManualTaskDispatcher dispatcher;
            RecentsStore store(clock, dispatcher);
            // A header without pixels is enough: the check comes before anything is read.
            CapturedImage capture;
            capture.pixels = QImage(reinterpret_cast<uchar *>(&store), 1, 1, qsizetype(1) << 32,
                                    QImage::Format_ARGB32_Premultiplied);
            store.recordCapture(capture, "A");
        },
        "stride");
}

#include "RecentsStoreTest.moc"
