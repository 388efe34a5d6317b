// The canvas's life: creation and destruction, entering and leaving a window, loading a capture into a new
// document, keeping the renderer's base image equal to the document's crop window, and the keyboard focus.
#include "CanvasView.h"

#include "AppSettings.h"
#include "CanvasReadout.h"
#include "CanvasState.h"
#include "CloseGuard.h"
#include "CropBarState.h"
#include "EditorToolStyle.h"
#include "FitsInt32.h"
#include "RecentsSink.h"
#include "ToolState.h"

#include "platform/Log.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

bool CanvasView::isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

CanvasView::CanvasView(const CanvasServices &services, QWidget *parent)
    : QWidget(parent)
    , services(services)
    , viewRenderer(vantle_render_create())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(1, 1);
    installInputHandling();
    if (parent)
        attachToWindow();
}

CanvasView::~CanvasView()
{
    stopObserving();
    teardownDocument();
    vantle_render_destroy(viewRenderer);
}

void CanvasView::setModels(CanvasState *newState, ToolState *tools, CanvasReadout *newReadout,
                           CropBarState *newCropBar, RecentsSink *sink)
{
    state = newState;
    toolState = tools;
    readout = newReadout;
    cropBar = newCropBar;
    recents = sink;
    if (recents && observing)
        recents->setActiveEditor(this);
}

bool CanvasView::event(QEvent *event)
{
    if (inputEvent(event))
        return true;
    if (event->type() == QEvent::ParentChange) {
        if (parentWidget())
            attachToWindow();
        else
            detachFromWindow();
    }
    // A canvas made inside a panel that joins its window later (the editor builds its content first) learns
    // its real window only when that window shows it.
    if (event->type() == QEvent::Show && parentWidget())
        guardWindow();
    return QWidget::event(event);
}

void CanvasView::attachToWindow()
{
    // The canvas takes the keys of its window from the start (the focus moves there when the window shows).
    setFocus(Qt::OtherFocusReason);
    if (recents)
        recents->setActiveEditor(this);
    if (pendingFit)
        hideWindowForFit();
    startObserving();
    guardWindow();
}

void CanvasView::detachFromWindow()
{
    stopObserving();
    closeGuard.reset();
}

void CanvasView::requestFocus()
{
    // An open popup (a picker a control of the window opened) keeps the keys; it hands them back as it closes.
    QTimer::singleShot(0, this, [this] {
        const QWidget *focused = QApplication::focusWidget();
        if (window() == this || isTextField(focused) || focused == this || QApplication::activePopupWidget())
            return;
        setFocus(Qt::OtherFocusReason);
    });
}

bool CanvasView::acceptsCapture(const CapturedImage &capture)
{
    const qint64 width = capture.width();
    const qint64 height = capture.height();
    if (width < 1 || height < 1) {
        services.log.write(QStringLiteral("[canvas] capture has no pixels"));
        return false;
    }
    if (width > CapturedImage::largestSide || height > CapturedImage::largestSide || !fitsInt32(capture.stride())
        || capture.stride() < 4 * width) {
        services.log.write(QStringLiteral("[canvas] capture too large: %1×%2").arg(width).arg(height));
        return false;
    }
    return true;
}

// A refused capture leaves nothing of the previous one: its document is written and destroyed, and a fresh
// renderer without an image draws the backdrop alone.
void CanvasView::refuseCapture()
{
    teardownDocument();
    vantle_render_destroy(viewRenderer);
    viewRenderer = vantle_render_create();
    originalImage.reset();
    shownPixels = QImage();
    currentRecordID.reset();
    appliedCropWindow.reset();
    baseOrigin = {};
    imageSizePx = {};
    fitFramePx = {};
    ++redrawGen;
}

void CanvasView::load(const CapturedImage &incoming)
{
    if (!viewRenderer)
        return;
    if (!acceptsCapture(incoming))
        return refuseCapture();
    CapturedImage capture = incoming;
    if (capture.pixels.format() != QImage::Format_ARGB32_Premultiplied)
        capture.pixels = capture.pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    pendingFit = true;
    hideWindowForFit();
    // The previous document goes first: its last scene and thumbnail must come from its own pixels, which the
    // upload below replaces.
    teardownDocument();

    if (!showBaseImage(capture.pixels, capture.pixels.rect()))
        return refuseCapture();
    imageSizePx = QSizeF(capture.width(), capture.height());
    fitFramePx = QRectF(QPointF(0, 0), imageSizePx);
    if (readout)
        readout->setImage(imageSizePx, capture.pixelScale);
    originalImage = capture;
    appliedCropWindow.reset();
    baseOrigin = {};

    annotationDoc = vantle_doc_create(float(capture.width()), float(capture.height()));
    if (capture.recoverySceneJSON)
        vantle_doc_load_scene_json(annotationDoc, capture.recoverySceneJSON->toUtf8().constData());
    vantle_doc_attach_renderer(annotationDoc, viewRenderer);
    configureDocument(capture);
    recordCapture(capture);
    resetRevisions();
    syncBaseImageToCrop();
}

void CanvasView::configureDocument(const CapturedImage &capture)
{
    const auto &defaults = services.defaults;
    vantle_doc_set_arrow_head_style(annotationDoc, uint32_t(AppSettings::readArrowHeadStyle(defaults)));
    vantle_doc_set_text_outline_mode(annotationDoc, uint32_t(AppSettings::readTextOutlineMode(defaults)));
    vantle_doc_set_shape_shadow_mode(annotationDoc, uint32_t(AppSettings::readShapeShadowMode(defaults)));
    vantle_doc_set_margin_fill(annotationDoc, AppSettings::marginFillWord(AppSettings::readMarginFill(defaults),
                                                                          AppSettings::readMarginFillCustom(defaults)));
    const float pixelsPerPoint = std::max(float(capture.pixelScale), 0.01f);
    applyStoredToolStyle(pixelsPerPoint);
    vantle_doc_set_redaction_strength(annotationDoc, 8 * pixelsPerPoint);
    selectTool(VantleToolText);

    float strokeWidth = 0;
    float fontSize = 0;
    uint32_t shape = 0;
    vantle_doc_get_default_style(annotationDoc, &shape, nullptr, nullptr, &strokeWidth, &fontSize);
    if (toolState) {
        toolState->setStrokeWidth(strokeWidth);
        toolState->setFontSize(fontSize);
    }
    // One colour serves every tool while the editor presents a single global colour.
    if (!toolState || toolState->colorUIVariant() == ToolState::ColorUIVariant::Global) {
        const ToolColor colour = ToolColor::fromRgba(shape);
        vantle_doc_set_all_colors(annotationDoc, colour.r, colour.g, colour.b, colour.a);
    }
}

void CanvasView::applyStoredToolStyle(float pixelsPerPoint)
{
    const std::optional<EditorToolStyle> style = AppSettings::loadToolStyle(services.defaults);
    if (!style) {
        vantle_doc_set_font_size(annotationDoc, EditorToolStyle::defaultFontSizePoints * pixelsPerPoint);
        vantle_doc_set_stroke_width(annotationDoc, EditorToolStyle::defaultStrokeWidthPoints * pixelsPerPoint);
        return;
    }
    vantle_doc_set_default_style(annotationDoc, style->shape.rgba(), style->text.rgba(), style->highlight.rgba(),
                                 style->strokeWidthPixels(pixelsPerPoint), style->fontSizePixels(pixelsPerPoint));
    const QString family = style->fontFamilyOrDefault();
    vantle_doc_set_font_family(annotationDoc, family.toUtf8().constData());
    if (toolState)
        toolState->setFontFamily(family);
    vantle_doc_set_filled(annotationDoc, style->fillShapesOrDefault());
    vantle_doc_set_redaction_style(annotationDoc, style->redactBoxOrDefault() ? 1 : 0);
    vantle_doc_set_text_align(annotationDoc, uint32_t(style->textAlignOrDefault()));
    if (style->redactColor)
        vantle_doc_set_redaction_color(annotationDoc, style->redactColor->rgba());
}

void CanvasView::recordCapture(const CapturedImage &capture)
{
    const QString id = capture.recoveryRecordID ? *capture.recoveryRecordID
                                                : capture.id.toString(QUuid::WithoutBraces).toUpper();
    currentRecordID = id;
    if (!recents)
        return;
    if (capture.recoveryRecordID)
        return recents->setOpenRecord(id);
    // Writing a large capture's record keeps every core busy for a while, and started at once it holds up the
    // window manager, the X server and this thread while they bring the capture on screen (on a 5K capture
    // about half the time to a visible window). So a capture loaded for its window's fit is recorded with
    // the first frame painted after the fit, one second after the load at the latest, and before anything
    // else is asked of its record.
    if (!hiddenForFit)
        return recents->recordCapture(capture, id);
    unrecordedCapture = capture;
    recordTimer = services.clock.singleShot(std::chrono::seconds(1), [this] { recordPendingCapture(); });
}

void CanvasView::recordPendingCapture()
{
    recordTimer.reset();
    if (!unrecordedCapture)
        return;
    const CapturedImage capture = std::move(*unrecordedCapture);
    unrecordedCapture.reset();
    if (recents && currentRecordID)
        recents->recordCapture(capture, *currentRecordID);
}

// A capture starts unedited and unsaved, also with a restored scene: what was loaded is the baseline.
void CanvasView::resetRevisions()
{
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    lastSeenRevision = lastPersistedRevision = lastImageSettledRevision = revision;
    editBaselineRevision = lastSavedRevision = revision;
    editBaselineSceneJSON = lastSavedSceneJSON = sceneJSON(annotationDoc);
    resetSaveState();
    ++redrawGen;
}

// The renderer draws the part of the pixels where it lies, without a copy; the view holds the pixels (a shared
// QImage, so nothing else can change them) for as long as the renderer shows them.
bool CanvasView::showBaseImage(const QImage &pixels, const QRect &part)
{
    if (!fitsInt32(pixels.bytesPerLine()) || !pixels.rect().contains(part))
        return false;
    const uchar *first = pixels.constBits() + qint64(part.y()) * pixels.bytesPerLine() + qint64(part.x()) * 4;
    if (!vantle_render_show_image(viewRenderer, first, part.width(), part.height(), qint32(pixels.bytesPerLine())))
        return false;
    shownPixels = pixels;
    ++uploadCount;
    return true;
}

void CanvasView::syncBaseImageToCrop()
{
    if (!viewRenderer || !annotationDoc || !originalImage)
        return;
    const CapturedImage &image = *originalImage;
    VantleRect crop{};
    if (vantle_doc_get_crop(annotationDoc, &crop)) {
        const QRectF window(crop.x, crop.y, crop.w, crop.h);
        if (appliedCropWindow && appliedCropWindow->x() == window.x() && appliedCropWindow->y() == window.y()
            && appliedCropWindow->width() == window.width() && appliedCropWindow->height() == window.height())
            return;
        // Whole pixels, halves away from zero, kept inside the image so the part shown cannot be refused for a
        // rectangle that only grazes an edge.
        const qint64 left = std::clamp<qint64>(std::lround(crop.x), 0, image.width());
        const qint64 top = std::clamp<qint64>(std::lround(crop.y), 0, image.height());
        const qint64 right = std::clamp<qint64>(std::lround(crop.x) + std::lround(crop.w), left, image.width());
        const qint64 bottom = std::clamp<qint64>(std::lround(crop.y) + std::lround(crop.h), top, image.height());
        const qint64 width = right - left;
        const qint64 height = bottom - top;
        if (width < 1 || height < 1)
            return;
        if (!showBaseImage(image.pixels, QRect(int(left), int(top), int(width), int(height))))
            return;
        appliedCropWindow = window;
        baseOrigin = QPointF(left, top);
        imageSizePx = QSizeF(width, height);
    } else {
        if (!appliedCropWindow)
            return;
        if (!showBaseImage(image.pixels, image.pixels.rect()))
            return;
        appliedCropWindow.reset();
        baseOrigin = {};
        imageSizePx = QSizeF(image.width(), image.height());
    }
    // The status rail and the recent captures give the size the capture shows.
    if (readout)
        readout->setImage(imageSizePx, image.pixelScale);
    ++redrawGen;
    refitAfterCropChange();
}

void CanvasView::teardownDocument()
{
    recordPendingCapture();
    autosaveTimer.reset();
    imageSettleTimer.reset();
    if (!annotationDoc)
        return;
    flushAutosave();
    bakeThumbnail();
    vantle_doc_attach_renderer(nullptr, viewRenderer);
    vantle_doc_destroy(annotationDoc);
    annotationDoc = nullptr;
}

void CanvasView::flushAutosave()
{
    recordPendingCapture();
    if (!annotationDoc)
        return;
    const quint64 revision = vantle_doc_get_edit_revision(annotationDoc);
    if (revision != lastPersistedRevision)
        persistScene(revision);
}

void CanvasView::persistScene(quint64 revision)
{
    recordPendingCapture();
    if (!currentRecordID)
        return;
    const QString json = sceneJSON(annotationDoc);
    if (!json.isEmpty() && recents)
        recents->saveScene(*currentRecordID, json, imageSizePx.toSize());
    lastSeenRevision = lastPersistedRevision = revision;
    countPersist();
}

void CanvasView::continueFrom(const CanvasView &previous)
{
    frame = previous.frame;
}

bool CanvasView::RenderKey::operator==(const RenderKey &other) const
{
    return viewGeneration == other.viewGeneration && redrawGeneration == other.redrawGeneration
        && scale == other.scale && pan.x() == other.pan.x() && pan.y() == other.pan.y()
        && drawableSize == other.drawableSize;
}
