// The editor canvas: a widget that shows one capture with its annotations through the engine's view renderer.
// Frames are drawn on the CPU into the view's own buffer, only when something visible changed (the render loop
// looks at a small key each time the event loop is about to sleep), and presented by a plain copy in paintEvent.
// The work is split by concern: loading and the document (CanvasView.cpp), the render loop and the frame
// (CanvasRenderLoop.cpp), the transform, zoom and window fitting (CanvasTransform.cpp), tool and style commands
// (CanvasStyleCommands.cpp), mouse, wheel and gestures (CanvasPointerInput.cpp), keys (CanvasKeyCommands.cpp), the
// record's scene, thumbnail and saved state (CanvasAutosave.cpp), export and copy (CanvasExport.cpp), text
// input with the clipboard actions (CanvasTextInput.cpp), the context menus (CanvasContextMenus.cpp) and the
// unsaved-changes question before a close or a quit (CanvasUnsavedChanges.cpp).
#pragma once

#include "AutosaveFlushable.h"
#include "CanvasServices.h"
#include "CapturedImage.h"
#include "ContextMenuModel.h"
#include "PasteText.h"
#include "TextAlign.h"
#include "ToolColor.h"
#include "ViewTransform.h"

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleRenderBridge.h"
#include "platform/Clock.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CanvasReadout;
class ClipboardCue;
class CanvasState;
class CloseGuard;
struct ControlKeyCommand;
class QKeyEvent;
class QNativeGestureEvent;
class CropBarState;
class RecentsSink;
class ToolState;

class CanvasView : public QWidget, public AutosaveFlushable {
    Q_OBJECT
    Q_INTERFACES(AutosaveFlushable)

public:
    // What a frame shows beyond the document's own content; a frame is drawn when it differs from the last one.
    struct RenderKey {
        quint64 viewGeneration = 0;
        quint64 redrawGeneration = 0;
        double scale = 1;
        QPointF pan;
        QSize drawableSize;
        bool operator==(const RenderKey &other) const;
    };

    // How long the latest frame took to draw into the buffer and to reach the window, in milliseconds.
    struct FrameTiming {
        double drawMs = 0;
        double presentMs = 0;
    };

    explicit CanvasView(const CanvasServices &services, QWidget *parent = nullptr);
    ~CanvasView() override;

    // The models the canvas writes, held weakly. The sink must outlive the view or be cleared first.
    void setModels(CanvasState *state, ToolState *tools, CanvasReadout *readout, CropBarState *cropBar,
                   RecentsSink *recents);

    // Shows the capture in a new document, replacing the previous one (written to its record first).
    void load(const CapturedImage &capture);
    // Makes the renderer's base image the pixels of the document's crop window (all of it without a crop).
    void syncBaseImageToCrop();
    // Writes and destroys the current document; the image stays on screen.
    void teardownDocument();
    // Takes the keyboard focus on the next turn of the event loop, unless a text field holds it.
    void requestFocus();
    void flushAutosave() override;
    // Starts from the frame another canvas last showed, so a window that stays mapped while this canvas fits
    // its new capture keeps showing that frame instead of a blank.
    void continueFrom(const CanvasView &previous);

    // The render loop's pass; runs each time the event loop is about to sleep while the view is in a window.
    void renderLoopTick();
    // Forces the next pass to draw.
    void bumpRedraw();
    void toggleDebugOverlay();
    // True unless the timing overlay makes the view draw continuously.
    bool isPaused() const { return paused; }

    // Transform operations; each does nothing without a CanvasState or a drawable.
    QPointF viewToDocument(QPointF viewPoint) const;
    QRectF documentRectToView(const QRectF &documentRect) const;
    void zoomToPercent(int percent);
    void zoomToActualSize();
    // Whether the transform changed (false when it already was the fit).
    bool zoomToFit();
    // The editor's controls are about to change height: the window follows so the image stays in place.
    void expectChromeHeightChange() { chromeHeightChangeExpected = true; }

    // Tool and style commands. Each changes the document, then publishes to the tool model; the setters and
    // colours also store the tool style for the next capture. Without a document they do nothing.
    void selectTool(VantleTool tool);
    void refreshToolColor();
    void syncDefaultColors();
    void saveToolStyle();
    void applyColor(ToolColor colour);
    void setStrokeWidth(float pixels);
    void setFontSize(float pixels);
    void setFilled(bool filled);
    void setTextAlign(TextAlign align);
    void setFontFamily(const QString &family);
    void stepColorRing(int step);
    void stepStrokeWidth(int step);
    void stepFontSize(int step);
    void stepTextAlign(int step);
    void stepFontOrFill(int step);
    void toggleShadow();
    // The eyedropper and the colour dialog; refused while cropping or while a drag runs.
    void pickColorFromScreen();
    void openColorPanel();
    // Ends the colour dialog's open recolour run, before a colour from elsewhere is applied.
    void settleColorPanel();
    // Begins cropping unless the document already crops.
    void beginCropFromKey();
    bool isSpaceHeld() const { return spaceHeld; }
    // A widget that edits text keeps its own keys (a line edit, a text edit, a spin box).
    static bool isTextField(const QWidget *widget);
    bool isToolDragActive() const { return toolDragActive; }

    // True from a load until the first frame drawn after the window and zoom were fitted, or one second.
    bool isHiddenForFit() const { return hiddenForFit; }
    bool hasDocument() const { return annotationDoc != nullptr; }
    VantleDoc document() const { return annotationDoc; }
    VantleRenderer renderer() const { return viewRenderer; }
    const std::optional<CapturedImage> &capture() const { return originalImage; }
    std::optional<QString> recordID() const { return currentRecordID; }
    QSizeF imageSize() const { return imageSizePx; }
    std::optional<QRectF> appliedCrop() const { return appliedCropWindow; }
    // The drawable the frames are drawn into: device pixels, opaque.
    const QImage &drawable() const { return frame; }
    quint64 framesDrawn() const { return frameCount; }
    // The part of the drawable the latest frame drew anew (all of it, or what changed; empty when nothing did).
    QRect lastFrameArea() const { return lastDrawnArea; }
    // The part of the drawable the latest frame changed and showed in the window (within lastFrameArea).
    QRegion lastChangedRegion() const { return lastChanged; }
    quint64 baseImageUploads() const { return uploadCount; }
    FrameTiming lastFrameTiming() const { return latestTiming; }

    // CanvasExport.cpp. Renders the capture with the document's annotations into the file (format by extension)
    // or onto the clipboard; the completion runs once on the GUI thread, false at once without a document.
    void exportImage(const CapturedImage &capture, const QString &path, qint32 quality, bool lossless, float scale,
                     std::function<void(bool ok, VantleWriteFailure failure)> completion);
    void copyImage(const CapturedImage &capture, std::function<void(bool)> completion);
    // The document is saved as exported (inside an export's completion) or as it stands now.
    void markSaved();
    void markCopied();
    std::optional<quint64> copiedRevision() const { return lastCopiedRevision; }

    // CanvasAutosave.cpp. Whether the document differs from what was loaded, and from what was last saved.
    bool hasEdits() const;
    bool hasUnsavedChanges() const;
    void refreshUnsavedFlag();

    // CanvasTextInput.cpp. The clipboard actions: of the edited box's selection while a box is edited, else of
    // the whole image (copy) and a new text box (paste). Each does nothing when it cannot run.
    void copy();
    void cut();
    void paste();
    void selectAll();
    bool canCopy() const;
    bool canPaste() const;
    // The edited box's selected text; none without a selection, while composing, or when nothing is edited.
    std::optional<QString> selectedText() const;
    // The selection, or the caret, in view coordinates; empty when nothing is edited.
    QRectF selectionRectInView() const;
    // A new text box from the clipboard at the view point, or at the pointer when none is given.
    void pasteOntoCanvas(std::optional<QPointF> at = std::nullopt);
    // The cue that confirms clipboard actions; made on first use.
    ClipboardCue &clipboardCue();
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // CanvasContextMenus.cpp. The view point of the last canvas or annotation menu; none before one opened.
    std::optional<QPointF> contextMenuPoint() const { return menuPoint; }
    // The text, annotation and canvas menus with their items as they stand now.
    QList<ContextMenuItem> textMenuItems() const;
    QList<ContextMenuItem> annotationMenuItems() const;
    QList<ContextMenuItem> canvasMenuItems() const;
    // Runs a menu item's action; each needs a document except the two zooms.
    void runMenuAction(ContextMenuAction action);

    // CanvasUnsavedChanges.cpp. True while the canvas's window is shown, minimised or not.
    bool isWindowOpen() const;
    // Settles annotations that are in no saved image before a quit or a close: silently, without a question, or
    // with the question on the editor window. The reply runs exactly once, maybe before this returns; true lets
    // the quit or close go on. A second request while one waits is answered false.
    void confirmUnsavedOnQuit(std::function<void(bool)> reply);
    void confirmUnsavedOnClose(QWidget *window, std::function<void(bool)> decide);
    // A check is waiting for a save or for the question's answer.
    bool isConfirmingClose() const { return closeConfirming; }

signals:
    // The fit after a load is done and its first frame drawn, or the one-second fallback ran out: a window that
    // waited for it may be shown now.
    void readyToShow();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // CanvasView.cpp: the document and its base image.
    bool acceptsCapture(const CapturedImage &capture);
    void refuseCapture();
    void configureDocument(const CapturedImage &capture);
    void applyStoredToolStyle(float pixelsPerPoint);
    void recordCapture(const CapturedImage &capture);
    void recordPendingCapture();
    void resetRevisions();
    bool showBaseImage(const QImage &pixels, const QRect &part);
    void persistScene(quint64 revision);
    void attachToWindow();
    void detachFromWindow();

    // CanvasAutosave.cpp: the record's scene, thumbnail and saved state.
    struct RecordCell;
    static QString sceneJSON(VantleDoc doc);
    void resetSaveState();
    void bakeThumbnail();
    void countPersist();

    // CanvasRenderLoop.cpp: drawing on demand.
    void startObserving();
    void stopObserving();
    void watchWindowHandle();
    RenderKey makeRenderKey() const;
    bool shouldRender() const;
    void updatePausedState();
    void drawFrame();
    bool ensureDrawable();
    std::optional<QSize> usableDrawableSize() const;
    std::optional<QRect> changedArea(const RenderKey &key) const;
    QRegion changedRegion(const QRect &drawn) const;
    void present(const QRegion &changed);
    const QImage *freshBackingStore();
    // True when the frame went to the window.
    bool presentDirectly();
    void presentBeforeExposure();
    bool copyIntoBackingStore(const QPainter &painter, const QRegion &region) const;
    QRegion coveredRegion() const;
    void syncToolState();
    void syncCropBar();
    void hideWindowForFit();
    void revealAfterFit(quint64 token);
    void finishHiddenFit();
    void watchRevision();
    void scheduleCaretBlink(double now);
    void scheduleSettleFrame();
    void restartTimer(std::unique_ptr<vantle::platform::Clock::Timer> &timer, int milliseconds,
                      void (CanvasView::*action)());
    void autosaveFired();
    void imageSettled();
    void overlayFrame();
    double mediaTime() const;

    // CanvasTransform.cpp: zoom, fit and window sizing.
    double backingScale() const;
    double captureScale() const;
    QSizeF drawableSize() const;
    QRectF computeFitFrame();
    void fitWindowToImage();
    void refitAfterCropChange();
    void fitWindow(QScreen *screen, int attempt, QRectF fitFrame);
    void placeWindow(QWidget *editorWindow, const QRect &client);
    void restoreFittedGeometry();
    void drawableSizeChanged();
    void keepTransform(QSizeF oldDrawable, QSizeF newDrawable);
    void resizeWindowForChrome(double delta, QSizeF oldDrawable);
    void finishChromeResize(bool wasFit, double oldHeight);
    void backingPropertiesChanged();
    void followCaret();
    void pushVisibleRect();
    double frameMargin() const;

    // CanvasPointerInput.cpp: pointer gestures for the engine, panning, wheel zoom and pinch, hover.
    void installInputHandling();
    bool inputEvent(QEvent *event);
    int countClick(const QMouseEvent &event);
    void pressLeft(const QMouseEvent &event, int clicks);
    void handleSecondaryClick(const QMouseEvent &event);
    void dragLeft(const QMouseEvent &event);
    void panBy(QPointF delta);
    void zoomAboutPointer(double newScale, QPointF viewPoint);
    void gestureEvent(QNativeGestureEvent *event);
    void hover(QPointF viewPoint);
    void showCursor(VantleCursor cursor);
    // The context menus (CanvasContextMenus.cpp) and the end of an input method's composition.
    void showTextMenu(QPoint globalPosition);
    void showAnnotationMenu(QPointF viewPoint, QPoint globalPosition);
    void showCanvasMenu(QPointF viewPoint, QPoint globalPosition);
    void discardMarkedText();

    // CanvasContextMenus.cpp: the menu shown from the model, and what happens when it has closed.
    void popUpContextMenu(const QList<ContextMenuItem> &items, QPoint globalPosition);
    ContextMenuFacts menuFacts() const;
    void copySelectedShapeText();

    // CanvasUnsavedChanges.cpp.
    struct UnsavedCheck;
    void checkUnsaved(QWidget *sheetWindow, std::function<void(bool)> answer);
    void askToSave(std::shared_ptr<UnsavedCheck> check);
    void presentSaveQuestion(std::shared_ptr<UnsavedCheck> check);
    void guardWindow();

    // CanvasKeyCommands.cpp: the keys of the canvas and the window's key equivalents.
    bool performControlKeyCommand(const QKeyEvent &event);
    bool runControlKeyCommand(const ControlKeyCommand &command, bool repeat);
    bool plainKey(const QKeyEvent &event);
    bool letterKey(const QKeyEvent &event);
    std::function<void()> keyEquivalent(const QKeyEvent &event);
    std::function<void()> reorderEquivalent(const QKeyEvent &event, Qt::KeyboardModifiers flags);
    void undoOrRedo(bool redo);
    std::function<void()> clipboardEquivalent(const QKeyEvent &event, bool fieldFocused);

    // CanvasTextInput.cpp: the edited box as the input method and the clipboard actions see it.
    bool isEditingText() const;
    bool hasMarkedText() const;
    std::pair<uint64_t, uint64_t> selectedRange() const;
    QString textSubstring(qint64 location, qint64 length) const;
    void insertUnits(const QString &text, uint64_t replaceLocation, uint64_t replaceLength);
    void syncInputMethodState();
    bool textKey(const QKeyEvent &event);
    bool captureIsReady() const;
    std::pair<QPointF, bool> pasteSpot() const;

    CanvasServices services;
    QPointer<CanvasState> state;
    QPointer<ToolState> toolState;
    QPointer<CanvasReadout> readout;
    QPointer<CropBarState> cropBar;
    RecentsSink *recents = nullptr;

    VantleRenderer viewRenderer = nullptr;
    VantleDoc annotationDoc = nullptr;
    std::optional<CapturedImage> originalImage;
    // The pixels the renderer draws in place: alive while it shows them.
    QImage shownPixels;
    std::optional<QString> currentRecordID;
    // The crop whose pixels the renderer holds, as the document stores it, and the whole-pixel origin of the
    // pixels actually shown, through which document and base coordinates map.
    std::optional<QRectF> appliedCropWindow;
    QPointF baseOrigin;
    QSizeF imageSizePx;
    QRectF fitFramePx;

    bool pendingFit = false;
    bool hiddenForFit = false;
    quint64 hiddenForFitToken = 0;
    // Where the fit placed the window while it was hidden, until it is shown.
    std::optional<QRect> fittedGeometry;
    // While the canvas sizes the editor window itself (a fit, or a change of the chrome's height): the resizes
    // that follow are its own, not the user's, and a hidden window draws no frame before the fitted one.
    bool windowFitUnderway = false;
    bool chromeHeightChangeExpected = false;
    double lastBackingScale = 0;
    QSizeF lastFramePts;
    QSizeF lastCanvasPx;
    std::optional<QRectF> followedCaret;

    quint64 lastSeenRevision = 0;
    quint64 lastPersistedRevision = 0;
    quint64 editBaselineRevision = 0;
    quint64 lastImageSettledRevision = 0;
    quint64 lastSavedRevision = 0;
    QString editBaselineSceneJSON;
    QString lastSavedSceneJSON;
    std::optional<quint64> lastCopiedRevision;
    std::optional<quint64> unsavedCheckedRevision;
    std::optional<std::pair<quint64, QString>> exportedSnapshot;
    quint64 lastThumbRevision = 0;
    std::optional<double> lastThumbAt;
    // A new capture whose record is not asked for yet: it is once the capture is on screen (see recordCapture).
    std::optional<CapturedImage> unrecordedCapture;
    // What the record's completions need to know after the view is gone; one per loaded capture.
    std::shared_ptr<RecordCell> recordCell;

    quint64 redrawGen = 0;
    std::optional<RenderKey> observedKey;
    std::optional<RenderKey> drawnKey;
    // What the buffer holds: the key and base image of the frame last drawn into it, none when unknown.
    std::optional<RenderKey> bufferKey;
    quint64 bufferUploads = 0;
    QRect lastDrawnArea;
    QRegion lastChanged;
    QMetaObject::Connection loopConnection;
    QPointer<QWidget> observedWindow;
    QPointer<QWindow> observedHandle;
    QMetaObject::Connection screenConnection;
    bool observing = false;
    bool paused = true;
    bool drawnDark = true;

    std::unique_ptr<vantle::platform::Clock::Timer> autosaveTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> imageSettleTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> caretTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> settleTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> retryTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> revealTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> recordTimer;
    std::unique_ptr<vantle::platform::Clock::Timer> overlayTimer;

    QImage frame;
    // The window's backing-store memory last painted into, so that each new one is known at its first paint.
    const uchar *prefaultedStore = nullptr;
    qsizetype prefaultedStoreBytes = 0;
    // The frame (its count) that went to the window directly before the window was exposed, if one did.
    std::optional<quint64> framePresentedBeforeExposure;
    quint64 frameCount = 0;
    quint64 uploadCount = 0;
    FrameTiming latestTiming;

    // Pointer and keyboard state.
    std::optional<QPointF> dragLastPoint;
    std::optional<QPointF> middlePanLastPoint;
    bool spaceHeld = false;
    bool toolDragActive = false;
    bool swallowDragUntilUp = false;
    VantleCursor lastCursor = VantleCursorArrow;
    int clickCount = 0;
    // The left button went down here and has not come up yet.
    bool leftPressOpen = false;
    // No text edit was open when the first click of the current run of clicks came.
    bool firstClickFoundNoEdit = false;
    QPointF lastClickPoint;
    quint64 lastClickTimeMs = 0;
    std::unique_ptr<QObject> keyEquivalentFilter;

    // Text input and the clipboard.
    std::optional<PasteText::Cascade> pasteCascade;
    ClipboardCue *cue = nullptr;

    // Context menus and the unsaved-changes question.
    std::optional<QPointF> menuPoint;
    bool contextMenuUp = false;
    bool closeConfirming = false;
    std::unique_ptr<CloseGuard> closeGuard;
};
