// Drawing on demand. While the view is in a window, each time the event loop is about to sleep the render loop
// compares a small key (document render revision, redraw generation, zoom, pan, drawable size) with the key of
// the last frame and draws once when it differs and the window can be seen. The same pass watches the edit
// revision for autosave and mirrors the engine's style into the tool model. A frame is drawn into the view's
// own buffer and presented at once with a synchronous repaint.
#include "CanvasView.h"

#include "BlueprintEnvironment.h"
#include "CanvasReadout.h"
#include "CanvasState.h"
#include "CropBarState.h"
#include "RasterImage.h"
#include "RecentsSink.h"
#include "ToolState.h"

#include "Sources/Bridge/VantleImageUtilities.h"
#include "platform/WindowSystem.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Whether an image of the format keeps an opaque frame's pixels in the same bytes.
bool keepsFramePixels(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

constexpr int largestDrawableSide = 32767;
constexpr int overlayFrameMs = 16;

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The frame is opaque, so its bytes are the same in either 32-bit format; it takes the premultiplied one because
// that is the one Qt keeps a window's backing store in on X11 (the alpha form of the 24-bit visual), and a copy
// between equal formats is a plain row copy where RGB32 into it goes pixel by pixel. It lives in the engine's
// raster memory: a frame of 30 MB is first touched on huge pages, which a capture's first frame waits for.
QImage opaqueFrame(int width, int height)
{
    return rasterImage(width, height);
}

}

void CanvasView::startObserving()
{
    stopObserving();
    observing = true;
    observedWindow = window();
    loopConnection = connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
                             this, &CanvasView::renderLoopTick);
    if (observedWindow != this)
        observedWindow->installEventFilter(this);
    watchWindowHandle();
    backingPropertiesChanged();
    updatePausedState();
    ++redrawGen;
}

void CanvasView::stopObserving()
{
    disconnect(loopConnection);
    disconnect(screenConnection);
    if (observedWindow && observedWindow != this)
        observedWindow->removeEventFilter(this);
    if (observedHandle)
        observedHandle->removeEventFilter(this);
    observedWindow.clear();
    observedHandle.clear();
    caretTimer.reset();
    overlayTimer.reset();
    observing = false;
    paused = true;
}

// The native window comes and goes with the widget's; its exposure and screen are watched on it.
void CanvasView::watchWindowHandle()
{
    QWindow *handle = observedWindow ? observedWindow->windowHandle() : nullptr;
    if (handle == observedHandle)
        return;
    disconnect(screenConnection);
    if (observedHandle)
        observedHandle->removeEventFilter(this);
    observedHandle = handle;
    if (!handle)
        return;
    handle->installEventFilter(this);
    screenConnection = connect(handle, &QWindow::screenChanged, this, &CanvasView::backingPropertiesChanged);
}

bool CanvasView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        watchWindowHandle();
        [[fallthrough]];
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
        // Only whether frames are worth drawing changes: a frame missed meanwhile differs from the drawn key,
        // and an unchanged one is still in the buffer that paintEvent presents.
        if (watched == observedWindow || watched == observedHandle)
            updatePausedState();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CanvasView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        bumpRedraw();
}

void CanvasView::bumpRedraw()
{
    ++redrawGen;
}

CanvasView::RenderKey CanvasView::makeRenderKey() const
{
    RenderKey key;
    key.viewGeneration = annotationDoc ? vantle_doc_get_render_revision(annotationDoc) : 0;
    key.redrawGeneration = redrawGen;
    if (state) {
        const ViewTransform shown = state->transform().placed();
        key.scale = shown.scale;
        key.pan = shown.pan;
    }
    const QSizeF size = drawableSize();
    key.drawableSize = QSize(int(size.width()), int(size.height()));
    return key;
}

bool CanvasView::shouldRender() const
{
    if (!observing || !observedWindow)
        return false;
    // The fit after a load is drawn while the window is still unmapped, or mapped with its previous frame.
    if (hiddenForFit)
        return true;
    if (!observedWindow->isVisible() || observedWindow->isMinimized())
        return false;
    // X11 reports no covering by other windows; unexposed is as close as it tells.
    const QWindow *handle = observedWindow->windowHandle();
    return !handle || handle->isExposed();
}

void CanvasView::updatePausedState()
{
    const bool continuous = shouldRender() && viewRenderer && vantle_render_get_debug_overlay(viewRenderer);
    if (paused == !continuous)
        return;
    paused = !continuous;
    if (paused)
        overlayTimer.reset();
    else
        restartTimer(overlayTimer, overlayFrameMs, &CanvasView::overlayFrame);
}

void CanvasView::overlayFrame()
{
    if (paused)
        return;
    drawFrame();
    restartTimer(overlayTimer, overlayFrameMs, &CanvasView::overlayFrame);
}

void CanvasView::toggleDebugOverlay()
{
    if (viewRenderer)
        vantle_render_set_debug_overlay(viewRenderer, !vantle_render_get_debug_overlay(viewRenderer));
    updatePausedState();
    ++redrawGen;
}

void CanvasView::renderLoopTick()
{
    const bool dark = BlueprintEnvironment::palette(this).isDark;
    if (dark != drawnDark) {
        drawnDark = dark;
        ++redrawGen;
    }
    const RenderKey key = makeRenderKey();
    if (!observedKey || !(*observedKey == key)) {
        observedKey = key;
        syncInputMethodState();
        if (annotationDoc) {
            syncToolState();
            watchRevision();
            refreshUnsavedFlag();
        }
        // One more pass before the loop sleeps, for whatever this pass changed.
        if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
            dispatcher->wakeUp();
    }
    if (!paused || !shouldRender())
        return;
    if (drawnKey && *drawnKey == key)
        return;
    drawFrame();
}

void CanvasView::watchRevision()
{
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (revision == lastSeenRevision)
        return;
    lastSeenRevision = revision;
    restartTimer(autosaveTimer, 1000, &CanvasView::autosaveFired);
    restartTimer(imageSettleTimer, 5000, &CanvasView::imageSettled);
}

void CanvasView::restartTimer(std::unique_ptr<vantle::platform::Clock::Timer> &timer, int milliseconds,
                              void (CanvasView::*action)())
{
    // The timer belongs to the view, so its action never outlives it.
    timer = services.clock.singleShot(std::chrono::milliseconds(milliseconds), [this, action] { (this->*action)(); });
}

void CanvasView::autosaveFired()
{
    autosaveTimer.reset();
    if (!annotationDoc || !currentRecordID || !recents)
        return;
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (revision == lastPersistedRevision)
        return;
    if (revision == lastSeenRevision) {
        persistScene(revision);
        return;
    }
    lastSeenRevision = revision;
    restartTimer(autosaveTimer, 1000, &CanvasView::autosaveFired);
}

void CanvasView::imageSettled()
{
    imageSettleTimer.reset();
    if (!annotationDoc || !currentRecordID || !recents)
        return;
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (revision == lastImageSettledRevision)
        return;
    lastImageSettledRevision = revision;
    if (revision != lastThumbRevision && (!lastThumbAt || mediaTime() - *lastThumbAt >= 3.0))
        bakeThumbnail();
    if (toolState && toolState->onSceneSettled)
        toolState->onSceneSettled();
}

double CanvasView::mediaTime() const
{
    return double(services.clock.preciseNow().count()) / 1e9;
}

void CanvasView::syncToolState()
{
    if (!toolState)
        return;
    VantleStyleState style{};
    vantle_doc_get_style_state(annotationDoc, &style);
    toolState->setStyleKind(ToolState::styleKindFromEngine(style.style_kind));
    toolState->setColor(ToolColor{style.r, style.g, style.b, style.a});
    toolState->setStrokeWidth(style.stroke_width);
    toolState->setFontSize(style.font_size);
    toolState->setFillable(style.fill_applies);
    toolState->setFill(style.fill_setting);
    toolState->setFillHidesWidth(style.filled);
    toolState->setWidthIsArrow(style.arrow_head);
    toolState->setToolFill(vantle_doc_get_default_filled(annotationDoc));
    const uint32_t align = vantle_doc_get_text_align(annotationDoc);
    toolState->setTextAlign(align == 1 ? TextAlign::Center : align == 2 ? TextAlign::Right : TextAlign::Left);
    toolState->setRedactBox(vantle_doc_get_redaction_style(annotationDoc) == 1);
    toolState->setRedactColor(ToolColor::fromRgba(vantle_doc_get_redaction_color(annotationDoc)));
    if (style.style_kind == 1) {
        char family[128] = {};
        vantle_doc_get_font_family(annotationDoc, family, sizeof family);
        toolState->setFontFamily(QString::fromUtf8(family));
    }
    toolState->setCropping(vantle_doc_is_cropping(annotationDoc));
    toolState->setTextEditing(vantle_text_is_editing(annotationDoc));
    syncCropBar();
    uint32_t shape = 0;
    uint32_t text = 0;
    vantle_doc_get_default_style(annotationDoc, &shape, &text, nullptr, nullptr, nullptr);
    toolState->setTextColor(ToolColor::fromRgba(text));
    toolState->setShapeColor(ToolColor::fromRgba(shape));
}

void CanvasView::syncCropBar()
{
    if (!cropBar)
        return;
    VantleRect selection{};
    if (!vantle_doc_is_cropping(annotationDoc) || vantle_doc_is_dragging(annotationDoc)
        || !vantle_doc_get_crop_selection(annotationDoc, &selection)) {
        cropBar->update(std::nullopt, QSizeF(0, 0));
        return;
    }
    const QRectF document(selection.x, selection.y, selection.w, selection.h);
    cropBar->update(documentRectToView(document), document.size());
}

void CanvasView::drawFrame()
{
    if (!viewRenderer)
        return;
    followCaret();
    pushVisibleRect();
    drawnKey = makeRenderKey();
    if (pendingFit) {
        pendingFit = false;
        windowFitUnderway = true;
        QTimer::singleShot(0, this, &CanvasView::fitWindowToImage);
    }
    // A frame before the fit would never be seen: an unmapped window shows nothing, a mapped one keeps its
    // previous frame until the fitted one.
    if (hiddenForFit && windowFitUnderway)
        return;
    // The window is asked to map before its fitted frame is drawn, so that the window manager maps it while the
    // frame is drawn; nothing shows before the frame, since the paint that presents it can only follow the map.
    if (hiddenForFit && usableDrawableSize())
        finishHiddenFit();
    const double backing = backingScale();
    if (readout && state && fitFramePx.width() > 0 && fitFramePx.height() > 0) {
        const double fit = ViewTransform::fitScale(fitFramePx.size(), drawableSize(), backing, captureScale());
        const double actual = ViewTransform::actualScale(backing, captureScale());
        readout->setZoom(state->scale / actual, fit / actual);
    }
    if (annotationDoc)
        vantle_doc_set_display_scale(annotationDoc, float(backing));
    if (!ensureDrawable()) {
        drawnKey.reset();
        retryTimer = services.clock.singleShot(std::chrono::milliseconds(100), [this] { bumpRedraw(); });
        return;
    }
    const BlueprintPalette &palette = BlueprintEnvironment::palette(this);
    VantleFrameState frameState{};
    // Drawn as placed on the drawable's pixels, as the pointer is mapped.
    const ViewTransform shown = state ? state->transform().placed() : ViewTransform{};
    frameState.zoom = float(shown.scale);
    frameState.offset_x = float(shown.pan.x());
    frameState.offset_y = float(shown.pan.y());
    frameState.time = mediaTime();
    frameState.dark = palette.isDark ? 1 : 0;
    frameState.backdrop_top = palette.pb1.argb();
    frameState.backdrop_bottom = palette.pb2.argb();
    frameState.grid_minor_color = palette.gridMinor.argb();
    frameState.grid_major_color = palette.gridMajor.argb();
    frameState.grid_spacing = float(24 * backing);
    frameState.grid_major_every = 4;
    frameState.pixels = frame.bits();
    frameState.width = frame.width();
    frameState.height = frame.height();
    frameState.stride = qint32(frame.bytesPerLine());
    const RenderKey key = *drawnKey;
    const std::optional<QRect> area = changedArea(key);
    QElapsedTimer timer;
    timer.start();
    if (!area)
        vantle_render_draw_frame(viewRenderer, &frameState);
    else if (!area->isEmpty())
        vantle_render_draw_frame_area(viewRenderer, &frameState, area->x(), area->y(), area->width(), area->height());
    latestTiming.drawMs = elapsedMs(timer);
    bufferKey = key;
    bufferUploads = uploadCount;
    ++frameCount;
    lastDrawnArea = area.value_or(frame.rect());
    lastChanged = changedRegion(lastDrawnArea);
    present(lastChanged);
    scheduleCaretBlink(frameState.time);
    scheduleSettleFrame();
}

// The drawable's size in device pixels, when it is one the renderer can draw.
std::optional<QSize> CanvasView::usableDrawableSize() const
{
    const QSizeF size = drawableSize();
    const int width = int(size.width());
    const int height = int(size.height());
    if (width < 1 || height < 1 || width > largestDrawableSide || height > largestDrawableSide)
        return std::nullopt;
    return QSize(width, height);
}

// The buffer follows the drawable's size and is reallocated only when that changes.
bool CanvasView::ensureDrawable()
{
    const std::optional<QSize> size = usableDrawableSize();
    if (!size)
        return false;
    if (frame.size() != *size) {
        bufferKey.reset();
        // In the backing store's own format (see opaqueFrame), so presenting is a row copy.
        frame = opaqueFrame(size->width(), size->height());
        if (frame.isNull())
            return false;
    }
    frame.setDevicePixelRatio(backingScale());
    return true;
}

// Where the buffer must be drawn anew, in its pixels: all of it (none) unless it holds the frame before, drawn
// at this zoom, pan and size over the same base image, and only the document changed since; then the part the
// engine reports changed, empty when nothing did.
std::optional<QRect> CanvasView::changedArea(const RenderKey &key) const
{
    if (!annotationDoc || !bufferKey || bufferUploads != uploadCount || vantle_render_get_debug_overlay(viewRenderer))
        return std::nullopt;
    RenderKey sameDocument = key;
    sameDocument.viewGeneration = bufferKey->viewGeneration;
    if (!(sameDocument == *bufferKey))
        return std::nullopt;
    VantleRect damage{};
    switch (vantle_doc_get_frame_damage(annotationDoc, float(key.scale), &damage)) {
    case VantleDamageNone:
        return QRect();
    case VantleDamageArea:
        break;
    default:
        return std::nullopt;
    }
    const ViewTransform transform = state ? state->transform() : ViewTransform{};
    const QRectF drawable = transform.toDrawable(QRectF(damage.x, damage.y, damage.w, damage.h).translated(-baseOrigin));
    // A pixel more on each side for the rounding of the document's place.
    return drawable.toAlignedRect().adjusted(-2, -2, 2, 2) & frame.rect();
}

// What the frame drawn in the area changed, in the buffer's pixels: the few rectangles the renderer names when
// it drew over its kept picture (a large outline's sides rather than its whole box), else all the area.
QRegion CanvasView::changedRegion(const QRect &drawn) const
{
    std::array<VantleRect, 64> rects{};
    const int32_t count = vantle_render_get_changed_rects(viewRenderer, rects.data(), int32_t(rects.size()));
    if (count > int32_t(rects.size()))
        return drawn;
    QRegion changed;
    for (int32_t i = 0; i < count; ++i)
        changed += QRectF(rects[i].x, rects[i].y, rects[i].w, rects[i].h).toAlignedRect() & drawn;
    return changed;
}

// Shows the changed part of the buffer in the window at once: only it is copied to the window and sent to the X
// server.
void CanvasView::present(const QRegion &changed)
{
    QElapsedTimer timer;
    timer.start();
    presentBeforeExposure();
    if (!changed.isEmpty()) {
        const double ratio = frame.devicePixelRatio();
        QRegion points;
        for (const QRect &area : changed)
            points += QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio).toAlignedRect();
        repaint(points);
    }
    latestTiming.presentMs = elapsedMs(timer);
}

// A shown window's first frame is drawn while the window manager maps the window, and Qt paints the window only
// once the Expose event that follows has come back; the X server has the window on the screen before that. So the
// frame goes to the window directly as soon as the server has it on the screen, and the first paint, which would
// send the same frame, sends none.
void CanvasView::presentBeforeExposure()
{
    const QWidget *editorWindow = window();
    const QWindow *handle = editorWindow->windowHandle();
    if (!handle || !editorWindow->isVisible() || handle->isExposed() || hiddenForFit)
        return;
    if (presentDirectly())
        framePresentedBeforeExposure = frameCount;
}

// The window's backing-store image when this paint is the first into it; null otherwise or when the store keeps
// no image. A window's backing store is new memory each time the window is shown at a new size.
const QImage *CanvasView::freshBackingStore()
{
    QBackingStore *store = window()->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto *image = static_cast<const QImage *>(device);
    if (image->constBits() == prefaultedStore && image->sizeInBytes() == prefaultedStoreBytes)
        return nullptr;
    prefaultedStore = image->constBits();
    prefaultedStoreBytes = image->sizeInBytes();
    return image;
}

// A new backing store is slow to reach the screen the first time: on X11 it is new shared memory, which this
// process writes and the X server reads page by page (on a virtual machine more than half the time from a
// capture to the window showing it). So its first frame also goes to the window directly, where it shows at
// once; the store brings the same pixels, and the rest of the window, after. Only the canvas's own pixels go:
// not where another widget of the window lies over it.
bool CanvasView::presentDirectly()
{
    QWindow *handle = window()->windowHandle();
    if (frame.isNull() || !handle)
        return false;
    const double ratio = frame.devicePixelRatio();
    const auto pixels = [ratio](const QRect &points) {
        return QRectF(QPointF(points.topLeft()) * ratio, QSizeF(points.size()) * ratio).toAlignedRect();
    };
    QRegion covered;
    for (const QRect &area : coveredRegion())
        covered += pixels(area);
    // A frame drawn before the window took its size can be larger than the canvas is now.
    const QRegion part = QRegion(frame.rect() & pixels(rect())) - covered;
    const QPoint at = (QPointF(mapTo(window(), QPoint(0, 0))) * ratio).toPoint();
    return services.windowSystem.drawDirectly(handle, at, frame, part);
}

// What other widgets of the window cover of the canvas, in its points: its own shown children, and the shown
// widgets stacked above it or above one of its ancestors (a later child of the same parent lies above).
QRegion CanvasView::coveredRegion() const
{
    const auto shownWidget = [](QObject *object) -> QWidget * {
        auto *widget = qobject_cast<QWidget *>(object);
        return widget && !widget->isWindow() && widget->isVisible() ? widget : nullptr;
    };
    QRegion covered;
    for (QObject *child : children())
        if (QWidget *widget = shownWidget(child))
            covered += widget->geometry();
    for (const QWidget *current = this; !current->isWindow() && current->parentWidget();
         current = current->parentWidget()) {
        const QWidget *parent = current->parentWidget();
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(current)) + 1; i < siblings.size(); ++i)
            if (QWidget *widget = shownWidget(siblings[i]))
                covered += QRect(mapFrom(parent, widget->pos()), widget->size());
    }
    return covered & rect();
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    if (const QImage *store = freshBackingStore()) {
        if (framePresentedBeforeExposure != frameCount)
            presentDirectly();
        // Mapping the new memory in with one call is many times faster than the page faults that writing it
        // takes (on a virtual machine most of a capture's first paint).
        vantle_raster_prefault(const_cast<uchar *>(store->constBits()), size_t(store->sizeInBytes()));
    }
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF covered = frame.isNull() ? QRectF() : QRectF(QPointF(0, 0), frame.deviceIndependentSize());
    if (!frame.isNull() && !copyIntoBackingStore(painter, event->region()))
        painter.drawImage(QPointF(0, 0), frame);
    // Until a frame of the new size is drawn, the part the old one does not cover shows the backdrop's colour.
    const QRectF all = rect();
    if (!covered.contains(all)) {
        const QColor backdrop = BlueprintEnvironment::palette(this).pb1.toQColor();
        painter.fillRect(QRectF(covered.right(), 0, all.right() - covered.right() + 1, all.height()), backdrop);
        painter.fillRect(QRectF(0, covered.bottom(), all.width(), all.bottom() - covered.bottom() + 1), backdrop);
    }
    if (!hiddenForFit)
        recordPendingCapture();
}

// Presents the frame in the region by copying its rows into the window's backing store, where the painter paints
// straight into the store, at a whole device pixel ratio and a whole-pixel place, and the store keeps the frame's
// pixels as they are: QPainter's general path, which a region of several rectangles takes, costs several times a
// row copy. False, with nothing copied, anywhere else (a render into another image, a fractional ratio).
bool CanvasView::copyIntoBackingStore(const QPainter &painter, const QRegion &region) const
{
    QBackingStore *store = window()->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    const QPaintEngine *engine = painter.paintEngine();
    if (!device || device->devType() != QInternal::Image || !engine || engine->paintDevice() != device)
        return false;
    auto *image = static_cast<QImage *>(device);
    // Writing into a shared image would detach it, and the copy would never reach the window.
    if (!image->isDetached() || !keepsFramePixels(image->format()) || !keepsFramePixels(frame.format()))
        return false;
    const double ratio = frame.devicePixelRatio();
    const QTransform toDevice = painter.deviceTransform();
    const QPointF shift(toDevice.dx(), toDevice.dy());
    if (toDevice.type() > QTransform::TxScale || ratio != std::round(ratio) || toDevice.m11() != ratio
        || toDevice.m22() != ratio || shift.x() != std::round(shift.x()) || shift.y() != std::round(shift.y()))
        return false;
    const int scale = int(ratio);
    const QPoint offset = shift.toPoint();
    std::vector<QRect> sources;
    for (const QRect &area : region) {
        const QRect source = QRect(area.topLeft() * scale, area.size() * scale) & frame.rect();
        if (source.isEmpty())
            continue;
        if (!image->rect().contains(source.translated(offset)))
            return false;
        sources.push_back(source);
    }
    const qsizetype pixelBytes = 4;
    for (const QRect &source : sources) {
        const QPoint target = source.topLeft() + offset;
        const auto rowBytes = size_t(source.width() * pixelBytes);
        for (int row = 0; row < source.height(); ++row)
            std::memcpy(image->scanLine(target.y() + row) + target.x() * pixelBytes,
                        frame.constScanLine(source.y() + row) + source.x() * pixelBytes, rowBytes);
    }
    return true;
}

void CanvasView::hideWindowForFit()
{
    if (!parentWidget() || hiddenForFit)
        return;
    hiddenForFit = true;
    const quint64 token = ++hiddenForFitToken;
    revealTimer = services.clock.singleShot(std::chrono::seconds(1), [this, token] { revealAfterFit(token); });
}

void CanvasView::revealAfterFit(quint64 token)
{
    if (token != hiddenForFitToken || !hiddenForFit)
        return;
    finishHiddenFit();
    ++redrawGen;
}

void CanvasView::finishHiddenFit()
{
    hiddenForFit = false;
    ++hiddenForFitToken;
    revealTimer.reset();
    restoreFittedGeometry();
    emit readyToShow();
}

void CanvasView::scheduleCaretBlink(double now)
{
    caretTimer.reset();
    if (!paused || !observedWindow || !observedWindow->isActiveWindow() || !annotationDoc)
        return;
    const double wait = vantle_text_time_to_next_blink(annotationDoc, now);
    if (wait < 0)
        return;
    const auto delay = std::chrono::milliseconds(qint64(std::ceil((std::max(wait, 0.0) + 0.005) * 1000)));
    caretTimer = services.clock.singleShot(delay, [this] { bumpRedraw(); });
}

void CanvasView::scheduleSettleFrame()
{
    settleTimer.reset();
    if (vantle_render_has_provisional_results())
        settleTimer = services.clock.singleShot(std::chrono::milliseconds(100), [this] { bumpRedraw(); });
}
