// The record kept current while the user edits: the scene one second after the last change, a thumbnail five
// seconds after it (at most one each three seconds, and one at teardown), and the unsaved and edited flags.
#include "SavingCanvas.h"

#include "TestApplication.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

int countOf(const QStringList &calls, const QString &prefix)
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const QString &call) { return call.startsWith(prefix); }));
}

TEST(CanvasAutosaveTest, oneArrowIsSavedOnceASecondAfterReleaseAndBakedFiveSecondsAfter)
{
    SavingCanvas canvas;
    const QString id = canvas.recordID();
    canvas.drawArrow();
    canvas.clock.advance(999ms);
    EXPECT_EQ(countOf(canvas.recents.calls, "scene"), 0);
    canvas.clock.advance(1ms);
    EXPECT_EQ(canvas.recents.calls.last(), "scene " + id);
    EXPECT_TRUE(canvas.recents.lastScene.contains(QStringLiteral("\"kind\":\"arrow\""))
                || canvas.recents.lastScene.contains(QStringLiteral("\"kind\": \"arrow\"")))
        << canvas.recents.lastScene.toStdString();

    canvas.clock.advance(3999ms);
    EXPECT_EQ(canvas.dispatcher.pendingUtility(), 0);
    canvas.clock.advance(1ms);
    ASSERT_EQ(canvas.dispatcher.pendingUtility(), 1);
    canvas.dispatcher.runAll();
    EXPECT_EQ(canvas.recents.calls.last(), "thumbnail " + id);
    EXPECT_EQ(countOf(canvas.recents.calls, "scene"), 1);
    ASSERT_EQ(canvas.recents.thumbnailPaths.size(), 1);
    const QString path = canvas.recents.thumbnailPaths.first();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("vantle-thumb-" + id + "-")) << path.toStdString();
    EXPECT_FALSE(QImage(path).isNull());
}

TEST(CanvasAutosaveTest, continuousEditsAreSavedOnlyASecondAfterTheLast)
{
    SavingCanvas canvas;
    for (int step = 0; step < 100; ++step) {
        vantle_doc_add_sample_shape(canvas.view.document());
        canvas.settleView();
        canvas.clock.advance(100ms);
    }
    EXPECT_EQ(countOf(canvas.recents.calls, "scene"), 0);
    canvas.clock.advance(899ms);
    EXPECT_EQ(countOf(canvas.recents.calls, "scene"), 0);
    canvas.clock.advance(1ms);
    EXPECT_EQ(countOf(canvas.recents.calls, "scene"), 1);
}

TEST(CanvasAutosaveTest, undoingEveryEditLeavesNothingUnsavedAndBakesNothing)
{
    SavingCanvas canvas;
    canvas.drawArrow();
    EXPECT_TRUE(canvas.tools.hasUnsavedEdits());
    EXPECT_TRUE(canvas.view.hasEdits());
    ASSERT_TRUE(vantle_doc_undo(canvas.view.document()));
    canvas.settleView();
    EXPECT_FALSE(canvas.tools.hasUnsavedEdits());
    EXPECT_FALSE(canvas.view.hasEdits());
    canvas.clock.advance(6s);
    EXPECT_EQ(canvas.dispatcher.pendingUtility(), 0);
    EXPECT_EQ(countOf(canvas.recents.calls, "thumbnail"), 0);
}

TEST(CanvasAutosaveTest, editUndoneBackToTheSavedStateIsNotUnsaved)
{
    SavingCanvas canvas;
    canvas.drawArrow();
    canvas.view.markSaved();
    EXPECT_FALSE(canvas.tools.hasUnsavedEdits());
    canvas.drawArrow(QPointF(300, 300), QPointF(350, 200));
    EXPECT_TRUE(canvas.tools.hasUnsavedEdits());
    ASSERT_TRUE(vantle_doc_undo(canvas.view.document()));
    canvas.settleView();
    EXPECT_FALSE(canvas.tools.hasUnsavedEdits());
    // Still annotated compared with the capture as loaded.
    EXPECT_TRUE(canvas.view.hasEdits());
}

TEST(CanvasAutosaveTest, thumbnailsAreAtMost512PixelsOnTheLongerSide)
{
    struct Case {
        QSize capture;
        QSize thumbnail;
    };
    for (const Case &each : {Case{{1600, 1000}, {512, 320}}, Case{{300, 200}, {300, 200}}}) {
        SavingCanvas canvas(each.capture);
        vantle_doc_add_sample_shape(canvas.view.document());
        canvas.settleView();
        canvas.clock.advance(5s);
        canvas.dispatcher.runAll();
        ASSERT_EQ(canvas.recents.thumbnailPaths.size(), 1);
        EXPECT_EQ(QImage(canvas.recents.thumbnailPaths.first()).size(), each.thumbnail);
    }
}

// A record restored from a newer version's scene: the shapes this version cannot show are in every scene it
// saves after the user's edits, as they were.
TEST(CanvasAutosaveTest, aRestoredSceneKeepsTheShapesThisVersionCannotShow)
{
    SavingCanvas canvas;
    const QString unknownShape = QStringLiteral(R"({"id":9,"kind":"callout","text":"kept"})");
    CapturedImage restored = patternCapture(600, 400);
    restored.recoveryRecordID = QStringLiteral("1A2B3C4D-0000-4000-8000-000000000002");
    restored.recoverySceneJSON = QStringLiteral(R"({"format_version":1,"shapes":[)") + unknownShape + "]}";
    canvas.view.load(restored);
    canvas.settleView();
    canvas.drawArrow();
    canvas.clock.advance(1s);
    ASSERT_EQ(canvas.recents.calls.last(), "scene " + restored.recoveryRecordID.value());
    const QJsonArray shapes =
        QJsonDocument::fromJson(canvas.recents.lastScene.toUtf8()).object().value("shapes").toArray();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[0].toObject(), QJsonDocument::fromJson(unknownShape.toUtf8()).object());
    EXPECT_EQ(shapes[1].toObject().value("kind").toString(), "arrow");
}

TEST(CanvasAutosaveTest, bakeLogsItsOutcomeWithTheRecordPrefixAndTime)
{
    SavingCanvas canvas;
    CapturedImage restored = patternCapture(400, 300);
    restored.recoveryRecordID = QStringLiteral("1A2B3C4D-0000-4000-8000-000000000001");
    canvas.view.load(restored);
    canvas.settleView();
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.clock.advance(5s);
    ASSERT_EQ(canvas.dispatcher.pendingUtility(), 1);
    canvas.clock.advance(85ms);
    canvas.dispatcher.runAll();
    EXPECT_TRUE(canvas.log.lines().contains(QStringLiteral("[recents] thumbnail bake done for 1A2B3C4D · 85 ms")))
        << canvas.log.lines().join('\n').toStdString();
}

TEST(CanvasAutosaveTest, teardownBakesAnEditedDocumentEvenRightAfterAnotherBake)
{
    SavingCanvas canvas;
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.clock.advance(5s);
    EXPECT_EQ(canvas.dispatcher.pendingUtility(), 1);
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.clock.advance(100ms);
    canvas.view.load(patternCapture(300, 200));
    EXPECT_EQ(canvas.dispatcher.pendingUtility(), 2);
}

TEST(CanvasAutosaveTest, quittingWithinASecondOfAnEditStillWritesTheScene)
{
    SavingCanvas canvas;
    canvas.drawArrow();
    canvas.clock.advance(300ms);
    ASSERT_TRUE(canvas.recents.activeEditor());
    canvas.recents.activeEditor()->flushAutosave();
    EXPECT_EQ(canvas.recents.calls.last(), "scene " + canvas.recordID());
    canvas.clock.advance(2s);
    EXPECT_EQ(countOf(canvas.recents.calls, "scene"), 1);
}

// Two bakes of one record never share a file; one finishing after a newer one was applied only removes its file.
TEST(CanvasAutosaveTest, anOverlappingOlderBakeOnlyRemovesItsOwnFile)
{
    SavingCanvas canvas;
    const QString id = canvas.recordID();
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.clock.advance(5s);
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.view.load(patternCapture(300, 200));
    ASSERT_EQ(canvas.dispatcher.pendingUtility(), 2);
    canvas.dispatcher.runUtility(1);
    ASSERT_EQ(canvas.recents.thumbnailPaths.size(), 1);
    const QString newer = canvas.recents.thumbnailPaths.first();
    canvas.dispatcher.runUtility(0);
    EXPECT_EQ(canvas.recents.thumbnailPaths, QStringList{newer});
    EXPECT_EQ(countOf(canvas.recents.calls, "thumbnail"), 1);
    // Only the applied file is left (the store would take and remove it).
    EXPECT_EQ(SavingCanvas::privateFiles("vantle-thumb-" + id), QStringList{QFileInfo(newer).fileName()});
}

TEST(CanvasAutosaveTest, aFailedBakeLogsAndLeavesNoFile)
{
    SavingCanvas canvas;
    const QString id = canvas.recordID();
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.clock.advance(5s);
    {
        const ScopedFileSizeLimit limit(16);
        canvas.dispatcher.runAll();
    }
    EXPECT_EQ(countOf(canvas.recents.calls, "thumbnail"), 0);
    EXPECT_TRUE(SavingCanvas::privateFiles("vantle-thumb-" + id).isEmpty());
    EXPECT_TRUE(canvas.log.lines().last().startsWith("[recents] thumbnail bake FAILED for " + id.left(8)))
        << canvas.log.lines().join('\n').toStdString();
}

// A second load in the same canvas bakes the old record from the old capture's pixels and size.
TEST(CanvasAutosaveTest, reloadBakesTheOldRecordFromItsOwnPixels)
{
    SavingCanvas canvas(QSize(1024, 512));
    const QString id = canvas.recordID();
    vantle_doc_add_sample_shape(canvas.view.document());
    canvas.settleView();
    canvas.view.load(patternCapture(300, 300, 1.0, QColor(200, 0, 0), QColor(0, 200, 0)));
    canvas.dispatcher.runAll();
    ASSERT_EQ(canvas.recents.thumbnailPaths.size(), 1);
    EXPECT_TRUE(canvas.recents.calls.contains("thumbnail " + id));
    const QImage thumbnail(canvas.recents.thumbnailPaths.first());
    EXPECT_EQ(thumbnail.size(), QSize(512, 256));
    // A corner far from the sample shape keeps the first capture's colour.
    const QColor corner = thumbnail.pixelColor(thumbnail.width() - 2, thumbnail.height() - 2);
    EXPECT_NEAR(corner.red(), 30, 3);
    EXPECT_NEAR(corner.blue(), 200, 3);
}

}
