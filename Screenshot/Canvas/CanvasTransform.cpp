// The canvas's transform in use: mapping view points to document pixels and back, zoom to a percentage, to
// actual size and to fit, sizing the editor window for a new capture, keeping the view steady when the window,
// the editor's controls or the backing scale change, following the text caret and telling the engine what shows.
// View points and drawable pixels both grow downwards from the top-left corner, so no axis is flipped.
#include "CanvasView.h"

#include "CanvasState.h"

#include "platform/WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <utility>

namespace {

// The editor window's smallest size in points.
constexpr QSize minimumEditorSize(820, 480);
constexpr int lastFitAttempt = 29;

// Lays out every layout from the window down to the widget now, also while the window is hidden (when Qt would
// otherwise wait for the first show).
void layOutNow(QWidget *widget)
{
    QList<QWidget *> path;
    for (QWidget *current = widget; current; current = current->parentWidget()) {
        path.prepend(current);
        if (current->isWindow())
            break;
    }
    for (QWidget *current : path) {
        if (QLayout *layout = current->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

}

double CanvasView::backingScale() const
{
    return devicePixelRatioF();
}

double CanvasView::captureScale() const
{
    return originalImage ? originalImage->scale() : 1.0;
}

QSizeF CanvasView::drawableSize() const
{
    const double ratio = backingScale();
    return QSizeF(std::round(width() * ratio), std::round(height() * ratio));
}

double CanvasView::frameMargin() const
{
    return 24 * backingScale();
}

QPointF CanvasView::viewToDocument(QPointF viewPoint) const
{
    const ViewTransform transform = state ? state->transform() : ViewTransform{};
    return transform.toBase(viewPoint * backingScale()) + baseOrigin;
}

QRectF CanvasView::documentRectToView(const QRectF &documentRect) const
{
    const ViewTransform transform = state ? state->transform() : ViewTransform{};
    const QRectF drawable = transform.toDrawable(documentRect.translated(-baseOrigin));
    const double ratio = backingScale();
    return QRectF(drawable.topLeft() / ratio, drawable.size() / ratio);
}

void CanvasView::zoomToPercent(int percent)
{
    const QSizeF drawable = drawableSize();
    if (!state || !(state->scale > 0) || drawable.isEmpty())
        return;
    const double target = percent / 100.0 * ViewTransform::actualScale(backingScale(), captureScale());
    const QPointF centre(drawable.width() / 2, drawable.height() / 2);
    state->setTransform(state->transform().zoomedAbout(target, centre));
}

void CanvasView::zoomToActualSize()
{
    const QSizeF drawable = drawableSize();
    if (!state || drawable.isEmpty())
        return;
    const double actual = ViewTransform::actualScale(backingScale(), captureScale());
    state->setTransform(ViewTransform::centred(computeFitFrame(), drawable, actual));
}

bool CanvasView::zoomToFit()
{
    const QSizeF drawable = drawableSize();
    if (!state || drawable.isEmpty())
        return false;
    const QRectF frameRect = computeFitFrame();
    const auto fit = ViewTransform::fitTransform(frameRect, drawable, backingScale(), captureScale());
    if (!fit || state->transform().isAtFit(frameRect, drawable, backingScale(), captureScale()))
        return false;
    state->setTransform(*fit);
    return true;
}

// What fitting shows, in base pixels: the crop window grown to take in annotations that reach past it.
QRectF CanvasView::computeFitFrame()
{
    if (annotationDoc) {
        VantleRect bounds{};
        vantle_doc_get_export_bounds(annotationDoc, &bounds);
        fitFramePx = QRectF(bounds.x, bounds.y, bounds.w, bounds.h).translated(-baseOrigin);
    } else {
        fitFramePx = QRectF(QPointF(0, 0), imageSizePx);
    }
    return fitFramePx;
}

void CanvasView::fitWindowToImage()
{
    QWidget *editorWindow = window();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen && editorWindow != this)
        screen = editorWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (editorWindow == this || !screen) {
        windowFitUnderway = false;
        ++redrawGen;
        return;
    }
    fitWindow(screen, 0, computeFitFrame());
}

void CanvasView::refitAfterCropChange()
{
    if (window() == this) {
        pendingFit = true;
        return;
    }
    QTimer::singleShot(0, this, &CanvasView::fitWindowToImage);
}

void CanvasView::fitWindow(QScreen *screen, int attempt, QRectF fitFrame)
{
    QWidget *editorWindow = window();
    if (editorWindow == this) {
        windowFitUnderway = false;
        ++redrawGen;
        return;
    }
    windowFitUnderway = true;
    layOutNow(this);
    const QPointer<QScreen> screenHeld(screen);
    const auto retry = [this, screenHeld, attempt, fitFrame] {
        QTimer::singleShot(0, this, [this, screenHeld, attempt, fitFrame] {
            QScreen *target = screenHeld ? screenHeld.data() : QGuiApplication::primaryScreen();
            if (target)
                fitWindow(target, attempt + 1, fitFrame);
            else
                windowFitUnderway = false;
        });
    };
    const bool settled = width() > 1 && height() > 1;
    if (!settled && attempt <= lastFitAttempt)
        return retry();
    if (settled) {
        // The window manager's border counts as chrome; before the first map only the manager can say what
        // it will be.
        editorWindow->winId();
        const QMargins border = services.windowSystem.frameExtents(editorWindow->windowHandle());
        const QSizeF frameSize = QSizeF(editorWindow->size()).grownBy(border);
        const QSizeF chrome(std::max(frameSize.width() - width(), 0.0), std::max(frameSize.height() - height(), 0.0));
        const QSizeF imagePoints = fitFrame.size() / captureScale();
        const QSizeF minimumFrame = QSizeF(editorWindow->minimumSize().expandedTo(minimumEditorSize)).grownBy(border);
        const auto target = ViewTransform::windowFrame(screen->availableGeometry(), chrome, imagePoints, minimumFrame);
        if (target) {
            const QRect client = target->marginsRemoved(QMarginsF(border)).toRect();
            const bool resize = std::abs(editorWindow->width() - client.width()) > 2
                || std::abs(editorWindow->height() - client.height()) > 2;
            // A window not yet shown is also placed: it maps centred on the screen under the pointer.
            if (resize || !editorWindow->isVisible()) {
                placeWindow(editorWindow, client);
                fittedGeometry = editorWindow->isVisible() ? std::nullopt : std::optional<QRect>(client);
            }
            if (resize && editorWindow->isVisible() && attempt <= lastFitAttempt)
                return retry();
            layOutNow(this);
        }
    }
    const QSizeF canvas = drawableSize();
    if (state) {
        if (const auto fit = ViewTransform::fitTransform(fitFrame, canvas, backingScale(), captureScale()))
            state->setTransform(*fit);
    }
    lastFramePts = editorWindow->size();
    lastCanvasPx = canvas;
    windowFitUnderway = false;
    ++redrawGen;
}

void CanvasView::placeWindow(QWidget *editorWindow, const QRect &client)
{
    editorWindow->setGeometry(client);
    // A hidden widget only notes its new geometry; its native window, which exists already (the frame extents
    // were asked on it), would map at the old one.
    if (QWindow *handle = editorWindow->windowHandle(); handle && !editorWindow->isVisible())
        handle->setGeometry(client);
}

// The window manager answers the frame-extents request with the window's geometry as it was before the fit,
// in an event Qt reads only after the fit has placed the window, and Qt applies it to the hidden window. The
// window is put back where the fit placed it before it maps, so that it shows, and its canvas is drawn, at the
// fitted size.
void CanvasView::restoreFittedGeometry()
{
    QWidget *editorWindow = window();
    const std::optional<QRect> fitted = std::exchange(fittedGeometry, std::nullopt);
    if (!fitted || editorWindow == this || editorWindow->isVisible() || editorWindow->geometry() == *fitted)
        return;
    placeWindow(editorWindow, *fitted);
    layOutNow(this);
}

void CanvasView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    backingPropertiesChanged();
    drawableSizeChanged();
}

void CanvasView::drawableSizeChanged()
{
    QWidget *editorWindow = window();
    if (editorWindow == this)
        return;
    const QSizeF oldPoints = lastFramePts;
    const QSizeF oldPixels = lastCanvasPx;
    lastFramePts = editorWindow->size();
    lastCanvasPx = drawableSize();
    const bool chromeChange = chromeHeightChangeExpected;
    chromeHeightChangeExpected = false;
    if (windowFitUnderway || oldPoints.width() == 0 || oldPixels.width() == 0)
        return;
    if (std::abs(lastFramePts.width() - oldPoints.width()) > 0.5
        || std::abs(lastFramePts.height() - oldPoints.height()) > 0.5)
        keepTransform(oldPixels, lastCanvasPx);
    else if (chromeChange)
        resizeWindowForChrome((lastCanvasPx.height() - oldPixels.height()) / backingScale(), oldPixels);
}

void CanvasView::keepTransform(QSizeF oldDrawable, QSizeF newDrawable)
{
    if (!state || oldDrawable.isEmpty())
        return;
    state->setTransform(
        state->transform().resized(fitFramePx, oldDrawable, newDrawable, backingScale(), captureScale()));
}

// The controls above or below the canvas changed height by delta points: the window grows or shrinks by as much,
// its top edge staying, so the image keeps its place and size on screen.
void CanvasView::resizeWindowForChrome(double delta, QSizeF oldDrawable)
{
    QWidget *editorWindow = window();
    if (std::abs(delta) <= 1 || editorWindow == this)
        return;
    QScreen *screen = editorWindow->screen() ? editorWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QRect current = editorWindow->geometry();
    const int height = int(std::round(std::clamp(current.height() - delta, double(minimumEditorSize.height()),
                                                 std::max(double(visible.height()), double(minimumEditorSize.height())))));
    const int top = std::max(std::min(current.y(), visible.y() + visible.height() - height), visible.y());
    const bool wasFit = state
        && state->transform().isAtFit(fitFramePx, oldDrawable, backingScale(), captureScale());
    windowFitUnderway = true;
    editorWindow->setGeometry(current.x(), top, current.width(), height);
    const double oldHeight = oldDrawable.height();
    QTimer::singleShot(0, this, [this, wasFit, oldHeight] { finishChromeResize(wasFit, oldHeight); });
}

void CanvasView::finishChromeResize(bool wasFit, double oldHeight)
{
    QWidget *editorWindow = window();
    if (editorWindow == this)
        return;
    const QSizeF canvas = drawableSize();
    if (std::abs(canvas.height() - oldHeight) > 0.5 && state) {
        const auto fit = ViewTransform::fitTransform(fitFramePx, canvas, backingScale(), captureScale());
        if (wasFit && fit)
            state->setTransform(*fit);
        else
            state->pan.ry() += (canvas.height() - oldHeight) / 2;
    }
    lastFramePts = editorWindow->size();
    lastCanvasPx = canvas;
    windowFitUnderway = false;
}

// Moving to a screen of another backing scale keeps the image's size and place in points.
void CanvasView::backingPropertiesChanged()
{
    const double backing = backingScale();
    if (!(backing > 0))
        return;
    if (lastBackingScale > 0 && backing != lastBackingScale) {
        ++redrawGen;
        if (state)
            state->setTransform(state->transform().rescaled(backing / lastBackingScale));
    }
    lastBackingScale = backing;
}

void CanvasView::followCaret()
{
    if (!annotationDoc || !state || !vantle_text_is_editing(annotationDoc)) {
        followedCaret.reset();
        return;
    }
    VantleRect caret{};
    vantle_text_get_caret_rect(annotationDoc, &caret);
    const QRectF rect(caret.x, caret.y, caret.w, caret.h);
    if (followedCaret && followedCaret->x() == rect.x() && followedCaret->y() == rect.y()
        && followedCaret->width() == rect.width() && followedCaret->height() == rect.height())
        return;
    if (!(rect.height() > 0))
        return;
    followedCaret = rect;
    const QPointF shift = ViewTransform::caretShift(state->transform().toDrawable(rect.translated(-baseOrigin)),
                                                    drawableSize(), frameMargin());
    if (!shift.isNull())
        state->pan += shift;
}

void CanvasView::pushVisibleRect()
{
    if (!annotationDoc || !state || !(state->scale > 0))
        return;
    const QRectF visible = state->transform().visibleBaseRect(drawableSize(), frameMargin()).translated(baseOrigin);
    vantle_doc_set_visible_rect(annotationDoc, float(visible.x()), float(visible.y()), float(visible.width()),
                                float(visible.height()));
}
