// Frames that redraw only what changed: while shapes are moved and resized, each frame draws the part the
// engine reports and presents it, and the buffer then holds exactly the pixels a whole frame draws.
#include "CanvasTestBed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A rectangle and an arrow with shadows and a text, on a 600 × 400 capture.
constexpr const char *scene = R"({"format_version": 1, "shapes": [
    {"kind": "rect", "id": 1, "x": 60, "y": 60, "w": 140, "h": 90, "color": "#E0302CFF", "stroke_width": 6,
     "shadow": true},
    {"kind": "arrow", "id": 2, "x1": 300, "y1": 80, "x2": 420, "y2": 160, "head_style": "end",
     "color": "#2C60E0FF", "stroke_width": 5, "shadow": true},
    {"kind": "text", "id": 3, "x": 100, "y": 250, "text": "Partial", "font_family": "", "font_size": 28,
     "color": "#FFFFFFFF", "stroke_width": 4}]})";

// A pointer gesture of the select tool in document pixels, drawn a frame a step, and the value of the shape
// it must change (none for 0).
struct Gesture {
    const char *name;
    QPointF from;
    QPointF to;
    int shapeId;
    const char *changedKey;
};

const Gesture gestures[] = {
    {"move the rectangle by its edge", {60, 100}, {150, 170}, 1, "x"},
    {"resize the rectangle by a corner", {290, 220}, {360, 330}, 1, "w"},
    {"move the arrow", {330, 100}, {300, 40}, 2, "y1"},
    {"move the text", {130, 265}, {260, 300}, 3, "x"},
    {"select nothing", {560, 380}, {560, 380}, 0, ""},
};

// The document's value of the shape's key.
double shapeValue(VantleDoc doc, int id, const char *key)
{
    char *json = vantle_doc_get_scene_json(doc);
    const QJsonObject scene = QJsonDocument::fromJson(QByteArray(json)).object();
    vantle_free(json);
    for (const QJsonValue shape : scene.value("shapes").toArray()) {
        if (shape.toObject().value("id").toInt() == id)
            return shape.toObject().value(key).toDouble();
    }
    return qQNaN();
}

// The bounds of the pixels that differ, empty when none does.
QRect differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const quint32 *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const quint32 *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x])
                differing |= QRect(x, y, 1, 1);
        }
    }
    return differing;
}

// How many pixels differ between the images outside the region.
int pixelsOutside(const QImage &a, const QImage &b, const QRegion &region)
{
    int outside = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const quint32 *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const quint32 *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (rowA[x] != rowB[x] && !region.contains(QPoint(x, y)))
                ++outside;
        }
    }
    return outside;
}

struct PartialCanvas : CanvasTestBed {
    explicit PartialCanvas(double zoom)
        : view(makeView())
    {
        window->show();
        view.load(patternCapture(600, 400));
        settle(view);
        doc = view.document();
        // Fixed shadows and outlines: the adaptive ones are judged anew once a shape stops moving, which a
        // second frame of the same state would show.
        vantle_doc_set_shape_shadow_mode(doc, 1);
        vantle_doc_set_text_outline_mode(doc, 1);
        EXPECT_TRUE(vantle_doc_load_scene_json(doc, scene));
        vantle_doc_set_tool(doc, VantleToolNone);
        const QSizeF drawable = QSizeF(view.size()) * view.devicePixelRatioF();
        state.setTransform(state.transform().zoomedAbout(zoom, QPointF(drawable.width() / 2, drawable.height() / 2)));
        settle(view);
    }

    // The frame the buffer holds now, compared with a whole frame of the same state drawn after it.
    void expectWholeFrameMatches(const char *step)
    {
        SCOPED_TRACE(step);
        const QImage partial = view.drawable().copy();
        const QRect drawn = view.lastFrameArea();
        const quint64 frames = view.framesDrawn();
        QEvent change(QEvent::PaletteChange);
        QCoreApplication::sendEvent(&view, &change);
        settle(view);
        ASSERT_EQ(view.framesDrawn(), frames + 1);
        ASSERT_EQ(view.lastFrameArea(), view.drawable().rect());
        EXPECT_EQ(differingPixels(partial, view.drawable()), QRect()) << "drawn " << drawn.x() << "," << drawn.y()
                                                                     << " " << drawn.width() << "x" << drawn.height();
    }

    CanvasView &view;
    VantleDoc doc = nullptr;
};

TEST(CanvasPartialFrameTest, partialFramesMatchWholeFrames)
{
    for (const double zoom : {1.0, 0.5, 3.8}) {
        SCOPED_TRACE(zoom);
        PartialCanvas canvas(zoom);
        const QRect whole = canvas.view.drawable().rect();
        int partialFrames = 0, framesChangedInPlaces = 0;
        for (const Gesture &gesture : gestures) {
            SCOPED_TRACE(gesture.name);
            const double before = gesture.shapeId ? shapeValue(canvas.doc, gesture.shapeId, gesture.changedKey) : 0;
            constexpr int steps = 4;
            vantle_doc_pointer_down(canvas.doc, float(gesture.from.x()), float(gesture.from.y()), 0);
            canvas.settle(canvas.view);
            for (int step = 1; step <= steps; ++step) {
                const QPointF at = gesture.from + (gesture.to - gesture.from) * (double(step) / steps);
                const QImage before = canvas.view.drawable().copy();
                vantle_doc_pointer_dragged(canvas.doc, float(at.x()), float(at.y()), 0);
                canvas.settle(canvas.view);
                const QRect area = canvas.view.lastFrameArea();
                if (!area.isEmpty() && area != whole)
                    ++partialFrames;
                // The window is sent only what changed: every pixel that did lies in it.
                const QRegion changed = canvas.view.lastChangedRegion();
                EXPECT_TRUE(area.contains(changed.boundingRect()) || changed.isEmpty());
                EXPECT_EQ(pixelsOutside(before, canvas.view.drawable(), changed), 0);
                if (!changed.isEmpty() && changed != QRegion(area))
                    ++framesChangedInPlaces;
                canvas.expectWholeFrameMatches("drag");
            }
            vantle_doc_pointer_up(canvas.doc, float(gesture.to.x()), float(gesture.to.y()), 0);
            canvas.settle(canvas.view);
            canvas.expectWholeFrameMatches("release");
            if (gesture.shapeId) {
                EXPECT_GT(std::abs(shapeValue(canvas.doc, gesture.shapeId, gesture.changedKey) - before), 20);
            }
        }
        // The moves, resizes and selections drew parts of the frame, not all of it.
        EXPECT_GE(partialFrames, 10);
        EXPECT_GE(framesChangedInPlaces, 1) << "the large outline's sides, not its whole box";
    }
}

}
