// Loading a capture into the canvas on the real engine: the document's style from the stored settings, the
// record it joins, the base image kept equal to the crop window, and captures the renderer cannot take.
#include "CanvasTestBed.h"

#include "AppSettings.h"
#include "EditorToolStyle.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

// The record a new capture is kept under.
QString recordIdOf(const CapturedImage &capture)
{
    // QUuid writes its hex digits in lower case, so the upper-casing is what makes this match the
    // id the view reports.
    return capture.id.toString(QUuid::WithoutBraces).toUpper();
}

// Builds a scene without shapes whose only content is a crop, in document pixels. The tests use it
// both as a capture's stored scene and as a scene loaded straight into a document.
QString cropScene(double x, double y, double w, double h)
{
    // Plain %1 places are filled in the C locale, so 349.6 keeps its decimal point and the text
    // stays valid JSON on any system.
    return QStringLiteral(R"({"format_version": 1, "shapes": [], "crop": {"x": %1, "y": %2, "w": %3, "h": %4}})")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h);
}

// The defaults a document gives to new shapes, read back from the engine. Colours are packed words
// that compare with ToolColor::rgba(); the two sizes are in pixels, already multiplied by the
// capture scale.
struct DefaultStyle {
    uint32_t shape = 0;
    uint32_t text = 0;
    uint32_t highlight = 0;
    float strokeWidth = 0;
    float fontSize = 0;
};

DefaultStyle defaultStyle(VantleDoc doc)
{
    DefaultStyle style;
    // The three colours share one type and so do the two sizes, so arguments swapped here would
    // still compile and only show up as wrong values in the tests.
    vantle_doc_get_default_style(doc, &style.shape, &style.text, &style.highlight, &style.strokeWidth,
                                 &style.fontSize);
    return style;
}

QString fontFamily(VantleDoc doc)
{
    // Zeroed first, so the result is an empty string if the call writes nothing. It has to stay an
    // array, because sizeof passes its capacity to the engine.
    char family[128] = {};
    vantle_doc_get_font_family(doc, family, sizeof family);
    return QString::fromUtf8(family);
}

// With nothing stored, the stroke is 4 points and the text 52 points, converted to pixels by the
// capture scale: 8 and 104 at scale 2, 0.04 and 0.52 at scale 0. The shared tool state must show
// the same pixel sizes as the document, and loading leaves the text tool selected.
TEST(CanvasViewLoadTest, withoutStoredStyleSizesFollowTheCaptureScale)
{
    struct Case {
        const char *name;
        double scale;
        float perPoint;
    };
    // A scale of 0 converts with 0.01.
    const Case cases[] = {{"1x", 1, 1}, {"2x", 2, 2}, {"scale zero", 0, 0.01f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own bed, so neither settings nor tool state carry over from the scale
        // before.
        CanvasTestBed bed;
        CanvasView &view = bed.makeView();
        view.load(patternCapture(200, 100, c.scale));
        ASSERT_TRUE(view.hasDocument());
        const DefaultStyle style = defaultStyle(view.document());
        EXPECT_FLOAT_EQ(style.strokeWidth, 4 * c.perPoint);
        EXPECT_FLOAT_EQ(style.fontSize, 52 * c.perPoint);
        EXPECT_FLOAT_EQ(bed.tools.strokeWidth(), 4 * c.perPoint);
        EXPECT_FLOAT_EQ(bed.tools.fontSize(), 52 * c.perPoint);
        EXPECT_EQ(bed.tools.tool(), VantleToolText);
    }
}

// Only the colours and the font size are set before saving; stroke width and family keep whatever
// a fresh EditorToolStyle holds. The load has to turn those into 4 points and the default family,
// while the stored 24 points are honoured and become 0.24 pixels at scale 0.
TEST(CanvasViewLoadTest, storedStyleWithoutWidthOrFamilyUsesTheDefaults)
{
    CanvasTestBed bed;
    EditorToolStyle stored;
    stored.shape = ToolColor::fromRgb(0xFF3B30);
    stored.text = ToolColor::fromRgb(0x007AFF);
    stored.highlight = ToolColor::fromRgb(0xFFCC00);
    stored.fontSizePt = 24;
    AppSettings::saveToolStyle(stored, bed.defaults);
    CanvasView &view = bed.makeView();
    view.load(patternCapture(200, 100, 0));
    const DefaultStyle style = defaultStyle(view.document());
    EXPECT_FLOAT_EQ(style.strokeWidth, 4 * 0.01f); // a stored 4-point default becomes 0.04 pixels at scale 0
    EXPECT_FLOAT_EQ(style.fontSize, 24 * 0.01f);
    EXPECT_EQ(fontFamily(view.document()), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(bed.tools.fontFamily(), QStringLiteral("Helvetica Neue"));
}

// Three different colours are stored, but only the shape colour reaches the document: text and
// highlight take it too, and their own stored values are passed over.
TEST(CanvasViewLoadTest, oneGlobalColourServesEveryTool)
{
    CanvasTestBed bed;
    EditorToolStyle stored;
    stored.shape = ToolColor::fromRgb(0xFF3B30);
    stored.text = ToolColor::fromRgb(0x007AFF);
    stored.highlight = ToolColor::fromRgb(0xFFCC00);
    AppSettings::saveToolStyle(stored, bed.defaults);
    CanvasView &view = bed.makeView();
    view.load(patternCapture(200, 100));
    const DefaultStyle style = defaultStyle(view.document());
    EXPECT_EQ(style.shape, stored.shape.rgba());
    EXPECT_EQ(style.text, style.shape);
    EXPECT_EQ(style.highlight, style.shape);
}

// Checks the packed word alone, without a canvas. Its bytes run alpha, red, green, blue from the
// top, so the custom red with alpha 128 comes out as 0xFFFF0000, with the alpha raised to FF.
TEST(CanvasViewLoadTest, marginWord)
{
    struct Case {
        const char *name;
        MarginFill fill;
        ToolColor custom;
        quint32 word;
    };
    const Case cases[] = {
        {"white", MarginFill::White, {}, 0xFFFFFFFFu},
        {"black", MarginFill::Black, {}, 0xFF000000u},
        {"transparent", MarginFill::Transparent, {}, 0x00000000u},
        // The custom colour's alpha is ignored: the margin is opaque.
        {"custom", MarginFill::Custom, ToolColor{255, 0, 0, 128}, 0xFFFF0000u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppSettings::marginFillWord(c.fill, c.custom), c.word);
    }
}

TEST(CanvasViewLoadTest, newCaptureIsRecordedUnderItsUpperCaseId)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    const CapturedImage capture = patternCapture(200, 100);
    view.load(capture);
    const QString id = recordIdOf(capture);
    EXPECT_EQ(view.recordID(), id);
    // Its window is never shown: the record is asked for a second after the load.
    bed.clock.advance(999ms);
    EXPECT_TRUE(bed.recents.calls.isEmpty());
    bed.clock.advance(1ms);
    EXPECT_EQ(bed.recents.calls, QStringList{"record " + id});
    // The recents know an editor by its AutosaveFlushable interface, so the view is compared as
    // that base.
    EXPECT_EQ(bed.recents.activeEditor(), static_cast<AutosaveFlushable *>(&view));
    // Five more seconds show that the delayed record is made once and does not repeat.
    bed.clock.advance(5s);
    EXPECT_EQ(bed.recents.calls, QStringList{"record " + id});
}

TEST(CanvasViewLoadTest, aCaptureIsRecordedWithItsFirstFrameOnScreen)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    bed.window->show();
    const CapturedImage capture = patternCapture(600, 400);
    view.load(capture);
    // In a visible window the view stays hidden until it has been fitted, and nothing may be
    // recorded before then.
    EXPECT_TRUE(view.isHiddenForFit());
    EXPECT_TRUE(bed.recents.calls.isEmpty());
    bed.settle(view);
    ASSERT_FALSE(view.isHiddenForFit());
    EXPECT_EQ(bed.recents.calls, QStringList{"record " + recordIdOf(capture)});
    // The one-second fallback must not add a second record once the first frame has made one.
    bed.clock.advance(1s);
    EXPECT_EQ(bed.recents.calls.count(), 1);
}

// The store drops a scene, a saved mark or a thumbnail of a record it has not made, so a capture still waiting
// for its record is recorded before any of them.
TEST(CanvasViewLoadTest, whatIsWrittenToAnUnrecordedCaptureRecordsItFirst)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    const CapturedImage capture = patternCapture(400, 300);
    view.load(capture);
    const QString id = recordIdOf(capture);
    // The shape makes the document differ from its baseline; without a change the flush would have
    // no scene to write.
    vantle_doc_add_sample_shape(view.document());
    view.flushAutosave();
    EXPECT_EQ(bed.recents.calls, (QStringList{"record " + id, "scene " + id}));
    // Passes the moment the delayed record was due: the flush has already made it, so the list
    // must not grow.
    bed.clock.advance(1s);
    EXPECT_EQ(bed.recents.calls, (QStringList{"record " + id, "scene " + id}));
    // Tearing down an edited document also produces a thumbnail, so this comes after the lists are
    // compared, and the files are removed afterwards.
    view.teardownDocument();
    for (const QString &path : bed.recents.thumbnailPaths)
        QFile::remove(path);
}

// A capture that brings a record id keeps it exactly as given and is reported as opened at once,
// not recorded a second later. Its stored crop applies during the load, so the 400×300 capture
// shows as 200×100.
TEST(CanvasViewLoadTest, restoredCaptureKeepsItsRecordAndItsCrop)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    CapturedImage capture = patternCapture(400, 300);
    capture.recoveryRecordID = QStringLiteral("RECORD-7");
    capture.recoverySceneJSON = cropScene(50, 40, 200, 100);
    view.load(capture);
    EXPECT_EQ(view.recordID(), QStringLiteral("RECORD-7"));
    EXPECT_EQ(bed.recents.calls, QStringList{"open RECORD-7"});
    EXPECT_EQ(view.imageSize(), QSizeF(200, 100));
    EXPECT_EQ(view.appliedCrop(), QRectF(50, 40, 200, 100));
    // The restored scene is the baseline: nothing to write when the document goes.
    view.teardownDocument();
    EXPECT_EQ(bed.recents.calls, QStringList{"open RECORD-7"});
}

// A stored scene that cannot be parsed does not fail the load: the document exists, no crop is
// applied and the whole 400×300 image is shown.
TEST(CanvasViewLoadTest, unreadableRestoredSceneLeavesAnEmptyDocument)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    CapturedImage capture = patternCapture(400, 300);
    capture.recoveryRecordID = QStringLiteral("RECORD-8");
    capture.recoverySceneJSON = QStringLiteral("{not json");
    view.load(capture);
    ASSERT_TRUE(view.hasDocument());
    EXPECT_EQ(view.imageSize(), QSizeF(400, 300));
    EXPECT_FALSE(view.appliedCrop());
}

TEST(CanvasViewLoadTest, sameCropUploadsOnceAndUndoRestoresTheFullImage)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    view.load(patternCapture(400, 300));
    // The load uploads the base image itself, so later uploads are counted from here and not from
    // zero.
    const quint64 afterLoad = view.baseImageUploads();
    ASSERT_TRUE(vantle_doc_load_scene_json(view.document(), cropScene(10, 20, 100, 50).toUtf8().constData()));
    view.syncBaseImageToCrop();
    // The repeated call finds the crop window unchanged and must not upload again.
    view.syncBaseImageToCrop();
    EXPECT_EQ(view.baseImageUploads(), afterLoad + 1);
    EXPECT_EQ(view.imageSize(), QSizeF(100, 50));
    EXPECT_EQ(bed.readout.imageSize(), QSizeF(100, 50));
    ASSERT_TRUE(vantle_doc_undo(view.document()));
    // Undo changes only the document. The base image and the size readout follow when the view is
    // synced, which costs one more upload.
    view.syncBaseImageToCrop();
    EXPECT_EQ(view.baseImageUploads(), afterLoad + 2);
    EXPECT_EQ(view.imageSize(), QSizeF(400, 300));
    EXPECT_EQ(bed.readout.imageSize(), QSizeF(400, 300));
    EXPECT_FALSE(view.appliedCrop());
}

// The two crops outside the centre block would show the block's colour if the whole capture were
// still drawn, and the crop inside it would show the fill if pixels were copied from the wrong
// origin. Together the rows catch either mistake.
TEST(CanvasViewLoadTest, cropShowsItsPartOfTheCaptureTheViewKeeps)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    bed.window->show();
    // The renderer draws the capture's own pixels: the view must keep them once the caller's copy is gone.
    view.load(patternCapture(600, 400, 1.0, QColor(30, 120, 200), QColor(250, 200, 40)));
    bed.settle(view);
    struct Case {
        const char *name;
        QRectF crop;
        QColor centre;
    } cases[] = {{"a corner of the fill", {0, 0, 150, 100}, QColor(30, 120, 200)},
                 {"inside the centre block", {250, 150, 100, 100}, QColor(250, 200, 40)},
                 {"the right edge", {500, 0, 100, 400}, QColor(30, 120, 200)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString scene = cropScene(c.crop.x(), c.crop.y(), c.crop.width(), c.crop.height());
        ASSERT_TRUE(vantle_doc_load_scene_json(view.document(), scene.toUtf8().constData()));
        view.syncBaseImageToCrop();
        // The frame has to be drawn again before its middle pixel can be read.
        bed.settle(view);
        ASSERT_EQ(view.imageSize(), c.crop.size());
        const QImage &frame = view.drawable();
        EXPECT_EQ(frame.pixelColor(frame.width() / 2, frame.height() / 2), c.centre);
    }
}

// The left edge 349.6 rounds to 350 and the width 50.5 to 51, which would end at column 401 of
// 400. The width is cut to 50, so columns 350 to 399 are copied.
TEST(CanvasViewLoadTest, cropGrazingTheEdgeIsClampedToTheImage)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    view.load(patternCapture(400, 300));
    // Rounding 349.6 + 50.5 gives 401 columns' worth: the copy is kept inside the image.
    ASSERT_TRUE(vantle_doc_load_scene_json(view.document(), cropScene(349.6, 0, 50.5, 300).toUtf8().constData()));
    view.syncBaseImageToCrop();
    ASSERT_TRUE(view.appliedCrop());
    EXPECT_EQ(view.imageSize(), QSizeF(50, 300));
    // Document and base map through the pixels actually copied.
    const QRectF shown = view.documentRectToView(QRectF(350, 0, 1, 1));
    const QRectF origin = view.documentRectToView(QRectF(0, 0, 1, 1));
    // Subtracting the two positions cancels the pan, and dividing by the scale returns to document
    // pixels. The tolerance is tight enough to tell 350 from the unrounded 349.6.
    EXPECT_NEAR((shown.x() - origin.x()) / bed.state.scale, 350, 1e-6);
}

TEST(CanvasViewLoadTest, captureTooLargeIsRefusedAndLogged)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    view.load(patternCapture(400, 300));
    ASSERT_TRUE(view.hasDocument());
    // The side length is what counts, not the area: 32768×2 is 65,536 pixels, fewer than the
    // 120,000 of the capture accepted before it. The refusal must also drop that earlier document
    // and capture.
    view.load(patternCapture(32768, 2));
    EXPECT_FALSE(view.hasDocument());
    EXPECT_FALSE(view.capture());
    EXPECT_TRUE(bed.log.lines().contains(QStringLiteral("[canvas] capture too large: 32768×2")));
    // The backdrop still draws.
    bed.window->show();
    bed.settle(view);
    EXPECT_FALSE(view.drawable().isNull());
}

TEST(CanvasViewLoadTest, previousDocumentIsWrittenToItsRecordBeforeTheNextCaptureIsRecorded)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    const CapturedImage first = patternCapture(400, 300);
    view.load(first);
    vantle_doc_add_sample_shape(view.document());
    const CapturedImage second = patternCapture(300, 200);
    // The first capture was neither shown nor flushed, so this load has to make its record, then
    // write its scene and thumbnail, before the view turns to the second.
    view.load(second);
    const QString firstID = recordIdOf(first);
    const QString secondID = recordIdOf(second);
    // The edited document also gets its final thumbnail; the new capture is recorded once on screen.
    EXPECT_EQ(bed.recents.calls, (QStringList{"record " + firstID, "scene " + firstID, "thumbnail " + firstID}));
    bed.clock.advance(1s);
    EXPECT_EQ(bed.recents.calls, (QStringList{"record " + firstID, "scene " + firstID, "thumbnail " + firstID,
                                              "record " + secondID}));
    EXPECT_TRUE(bed.recents.lastScene.contains(QStringLiteral("\"shapes\"")));
    for (const QString &path : bed.recents.thumbnailPaths)
        QFile::remove(path);
}

// With scale 2 and offset (10, 20), the view point (30, 60) is (10, 20) inside the crop, and
// adding the crop origin (50, 40) gives (60, 60). The way back subtracts the origin before
// scaling, and a 5-pixel square becomes 10 wide.
TEST(CanvasViewLoadTest, viewToDocumentAddsTheCropOrigin)
{
    CanvasTestBed bed;
    CanvasView &view = bed.makeView();
    CapturedImage capture = patternCapture(400, 300);
    capture.recoverySceneJSON = cropScene(50, 40, 200, 100);
    view.load(capture);
    bed.state.setTransform({2.0, QPointF(10, 20)});
    const QPointF document = view.viewToDocument(QPointF(30, 60));
    EXPECT_EQ(document, QPointF(50 + 10, 40 + 20));
    const QRectF back = view.documentRectToView(QRectF(document, QSizeF(5, 5)));
    EXPECT_EQ(back, QRectF(30, 60, 10, 10));
}

}
