// One canvas per capture, wired to the window's models.
#include "CanvasContainer.h"

#include "CanvasView.h"
#include "CropBarState.h"
#include "ToolState.h"
#include "ColorPanelLink.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QVBoxLayout>

namespace {

// Runs an engine call that may end an open text edit; when it did, the input method's preedit goes too.
template <typename Call>
void endingTextEdit(VantleDoc doc, Call call)
{
    const bool wasEditing = vantle_text_is_editing(doc);
    call();
    if (wasEditing && !vantle_text_is_editing(doc))
        QGuiApplication::inputMethod()->reset();
}

// A closure body that needs the view and its document, and does nothing once either is gone.
template <typename Body>
auto withDocument(QPointer<CanvasView> view, Body body)
{
    return [view, body](auto &&...arguments) {
        if (!view || !view->document())
            return;
        body(view.data(), view->document(), std::forward<decltype(arguments)>(arguments)...);
    };
}

}

CanvasContainer::CanvasContainer(const CanvasServices &services, const Models &models, QWidget *parent)
    : QWidget(parent)
    , services(services)
    , models(models)
    , layout(new QVBoxLayout(this))
{
    this->services.pendingWork = &work;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// The canvas goes first: its teardown starts its last thumbnail bake, which the work count below must see.
CanvasContainer::~CanvasContainer()
{
    delete current.data();
}

void CanvasContainer::setCapture(const CapturedImage &capture)
{
    if (lastCaptureID == capture.id)
        return;
    lastCaptureID = capture.id;
    auto *view = new CanvasView(services, this);
    view->setModels(&models.state, &models.tools, &models.readout, &models.cropBar, models.recents);
    connect(view, &CanvasView::readyToShow, this, [this] {
        if (presentPending)
            showWindow();
    });
    installClosures(view);
    view->load(capture);
    if (view->renderer()) {
        if (capture.timings) {
            const VantleCaptureTimings timings{capture.timings->list_ms, capture.timings->grab_ms,
                                               capture.timings->copy_ms, capture.timings->crop_ms};
            vantle_render_set_capture_timings(view->renderer(), &timings);
        } else {
            vantle_render_set_capture_timings(view->renderer(), nullptr);
        }
        view->bumpRedraw();
    }
    CanvasView *previous = current;
    // Deleting the canvas that held the keys leaves its window with none; the new canvas takes them over.
    const bool keysWereHere = previous && window()->focusWidget() == previous;
    if (previous) {
        view->continueFrom(*previous);
        delete layout->replaceWidget(previous, view);
        delete previous;
    } else {
        layout->addWidget(view);
    }
    current = view;
    if (keysWereHere || !window()->focusWidget()) {
        // Qt gives a widget still hidden the keys only once it shows; the layout would show it a turn later.
        view->show();
        view->setFocus(Qt::OtherFocusReason);
    }
}

void CanvasContainer::clear()
{
    lastCaptureID.reset();
    presentPending = false;
    if (!current)
        return;
    delete current.data();
}

void CanvasContainer::whenWorkDone(std::function<void()> done)
{
    work.whenDone(std::move(done));
}

void CanvasContainer::installClosures(CanvasView *created)
{
    const QPointer<CanvasView> view(created);
    ToolState &tools = models.tools;
    models.cropBar.apply = withDocument(view, [](CanvasView *canvas, VantleDoc doc) {
        bool applied = false;
        endingTextEdit(doc, [&] { applied = vantle_doc_apply_crop(doc); });
        if (applied)
            canvas->syncBaseImageToCrop();
        canvas->setFocus(Qt::OtherFocusReason);
    });
    installStyleClosures(created);
    models.cropBar.cancel = withDocument(view, [](CanvasView *canvas, VantleDoc doc) {
        vantle_doc_cancel_crop(doc);
        canvas->setFocus(Qt::OtherFocusReason);
    });
    tools.beginCrop = withDocument(view, [](CanvasView *, VantleDoc doc) {
        if (!vantle_doc_is_cropping(doc))
            endingTextEdit(doc, [doc] { vantle_doc_begin_crop(doc); });
    });
    tools.chromeHeightWillChange = [view] {
        if (view)
            view->expectChromeHeightChange();
    };
    tools.applyZoomPercent = [view](int percent) {
        if (view)
            view->zoomToPercent(percent);
    };
    tools.applyZoomToFit = [view] { return view ? view->zoomToFit() : false; };
    tools.focusCanvas = [view] {
        if (view)
            view->requestFocus();
    };
    tools.applyArrowHeadStyle = withDocument(view, [](CanvasView *canvas, VantleDoc doc, ArrowHeadStyle style) {
        vantle_doc_set_arrow_head_style(doc, uint32_t(style));
        canvas->bumpRedraw();
    });
    tools.applyTextOutlineMode = withDocument(view, [](CanvasView *canvas, VantleDoc doc, TextOutlineMode mode) {
        vantle_doc_set_text_outline_mode(doc, uint32_t(mode));
        canvas->bumpRedraw();
    });
    tools.applyShapeShadowMode = withDocument(view, [](CanvasView *canvas, VantleDoc doc, TextOutlineMode mode) {
        vantle_doc_set_shape_shadow_mode(doc, uint32_t(mode));
        canvas->bumpRedraw();
    });
    tools.applyMarginFill = withDocument(view, [](CanvasView *canvas, VantleDoc doc, quint32 word) {
        vantle_doc_set_margin_fill(doc, word);
        canvas->bumpRedraw();
    });
    installSaveClosures(view);
}

// Saving and copying: a request whose canvas is gone completes false at once.
void CanvasContainer::installSaveClosures(QPointer<CanvasView> view)
{
    ToolState &tools = models.tools;
    tools.requestExport = [view](const CapturedImage &capture, const QString &destination, qint32 quality,
                                 bool lossless, float scale, ToolState::ExportFinished completion) {
        if (!view)
            return completion(false, VantleWriteFailureOther);
        view->exportImage(capture, destination, quality, lossless, scale, std::move(completion));
    };
    tools.requestCopyImage = [view](const CapturedImage &capture, std::function<void(bool)> completion) {
        if (!view)
            return completion(false);
        view->copyImage(capture, std::move(completion));
    };
    tools.hasEdits = [view] { return view ? view->hasEdits() : false; };
    tools.markSaved = [view] {
        if (view)
            view->markSaved();
    };
    tools.markCopied = [view] {
        if (view)
            view->markCopied();
    };
}

void CanvasContainer::presentWindow()
{
    if (current && current->isHiddenForFit()) {
        presentPending = true;
        return;
    }
    showWindow();
}

void CanvasContainer::showWindow()
{
    presentPending = false;
    QWidget *editorWindow = window();
    editorWindow->show();
    editorWindow->raise();
    editorWindow->activateWindow();
    emit windowPresented();
}

void CanvasContainer::installStyleClosures(CanvasView *created)
{
    const QPointer<CanvasView> view(created);
    ToolState &tools = models.tools;
    tools.apply = withDocument(view, [](CanvasView *canvas, VantleDoc, VantleTool tool) { canvas->selectTool(tool); });
    tools.applyColor = withDocument(view, [](CanvasView *canvas, VantleDoc doc, ToolColor colour) {
        canvas->settleColorPanel();
        vantle_doc_set_tool_color(doc, colour.r, colour.g, colour.b, colour.a);
        canvas->refreshToolColor();
        canvas->saveToolStyle();
    });
    // The text, shape and all-colour closures differ only in the engine's setter.
    const auto colourClosure = [view](void (*setter)(VantleDoc, uint8_t, uint8_t, uint8_t, uint8_t)) {
        return withDocument(view, [setter](CanvasView *canvas, VantleDoc doc, ToolColor colour) {
            canvas->settleColorPanel();
            setter(doc, colour.r, colour.g, colour.b, colour.a);
            canvas->syncDefaultColors();
            canvas->refreshToolColor();
            canvas->saveToolStyle();
        });
    };
    tools.applyTextColor = colourClosure(vantle_doc_set_text_color);
    tools.applyShapeColor = colourClosure(vantle_doc_set_shape_color);
    tools.applyAllColors = colourClosure(vantle_doc_set_all_colors);
    tools.beginRecolorRun = withDocument(view, [](CanvasView *, VantleDoc doc) { vantle_doc_begin_recolor_run(doc); });
    tools.endRecolorRun = withDocument(view, [](CanvasView *, VantleDoc doc) { vantle_doc_end_recolor_run(doc); });
    tools.applyStrokeWidth =
        withDocument(view, [](CanvasView *canvas, VantleDoc, float pixels) { canvas->setStrokeWidth(pixels); });
    tools.applyFill = withDocument(view, [](CanvasView *canvas, VantleDoc, bool fill) { canvas->setFilled(fill); });
    tools.applyRedactBox = withDocument(view, [&tools](CanvasView *canvas, VantleDoc doc, bool box) {
        vantle_doc_set_redaction_style(doc, box ? 1 : 0);
        tools.setRedactBox(box);
        canvas->saveToolStyle();
    });
    tools.applyRedactColor = withDocument(view, [&tools](CanvasView *canvas, VantleDoc doc, ToolColor colour) {
        canvas->settleColorPanel();
        vantle_doc_set_redaction_color(doc, colour.rgba());
        tools.setRedactColor(colour);
        canvas->saveToolStyle();
    });
    tools.applyFontSize =
        withDocument(view, [](CanvasView *canvas, VantleDoc, float pixels) { canvas->setFontSize(pixels); });
    tools.applyFontFamily = withDocument(
        view, [](CanvasView *canvas, VantleDoc, const QString &family) { canvas->setFontFamily(family); });
    tools.applyTextAlign =
        withDocument(view, [](CanvasView *canvas, VantleDoc, TextAlign align) { canvas->setTextAlign(align); });
}
