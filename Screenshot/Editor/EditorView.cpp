// The editor content's layout, its lifecycle (appearing, a new capture, preferences that change) and the status
// line with its five-second toast.
#include "EditorView.h"

#include "AppSettings.h"
#include "BlueprintEnvironment.h"
#include "BPPulse.h"
#include "BPRule.h"
#include "CanvasContainer.h"
#include "CanvasReadout.h"
#include "CanvasState.h"
#include "CanvasView.h"
#include "CaptureService.h"
#include "CropApplyBar.h"
#include "CropBarState.h"
#include "EditorCaptureSource.h"
#include "EditorToolbar.h"
#include "FirstRunCoach.h"
#include "RasterImage.h"
#include "RecentsSink.h"
#include "SampleBanner.h"
#include "SaveCopyButtons.h"
#include "StatusRail.h"
#include "StatusToast.h"
#include "TitlebarActionArea.h"
#include "ToolState.h"
#include "WindowPresentation.h"

#include "platform/HeapTrimmer.h"
#include "platform/SettingsStore.h"

#include <QBackingStore>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

EditorView::EditorView(CaptureService &capture, RecentsSink &recents, AppSettings &settings,
                       WindowPresentation &presentation, const CanvasServices &services, EditorHooks hooks,
                       QWidget *parent)
    : QWidget(parent)
    , capture(capture)
    , recents(recents)
    , settings(settings)
    , presentation(presentation)
    , services(services)
    , hooks(std::move(hooks))
    , canvasState(std::make_unique<CanvasState>())
    , toolState(std::make_unique<ToolState>(services.defaults))
    , canvasReadout(std::make_unique<CanvasReadout>(services.clock))
    , cropBarState(std::make_unique<CropBarState>())
    , captureSource(std::make_unique<EditorCaptureSource>(capture))
{
    // The canvas asks its unsaved-changes question on the editor window, brought forward as every window is.
    this->services.presentation = &presentation;
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeTopBar());
    column->addWidget(new BPRule);
    banner = new SampleBanner(this->hooks.showOnboarding);
    banner->hide();
    column->addWidget(banner);

    middle = new QStackedWidget;
    waiting = new QLabel(QStringLiteral("waiting for capture…"));
    waiting->setAlignment(Qt::AlignCenter);
    middle->addWidget(waiting);
    container = new CanvasContainer(this->services,
                                    CanvasContainer::Models{*canvasState, *toolState, *canvasReadout, *cropBarState,
                                                            &recents});
    middle->addWidget(container);
    column->addWidget(middle, 1);

    rail = new StatusRail(*canvasReadout, *toolState, [this] {
        showStatus(QStringLiteral("Already fitted to the window"));
    });
    column->addWidget(rail);

    toast = new StatusToast(this);
    toast->hide();
    cropBarView = new CropApplyBar(*cropBarState, this);
    connect(cropBarState.get(), &CropBarState::rectChanged, this, &EditorView::placeOverlays);

    connect(&capture, &CaptureService::statusChanged, this, &EditorView::statusChanged);
    connect(&capture, &CaptureService::capturedChanged, this, &EditorView::captureChanged);
    connect(&capture, &CaptureService::isCapturingChanged, this, &EditorView::showCurrentCapture);
    connect(&capture, &CaptureService::isCapturingChanged, this, &EditorView::capturingChanged);
    connect(outputButtons, &SaveCopyButtons::saveRequested, this, &EditorView::save);
    connect(outputButtons, &SaveCopyButtons::copyRequested, this, &EditorView::copyToClipboard);
    followSettings();
    installClosures();
    for (auto signal : {&ToolState::styleKindChanged, &ToolState::isCroppingChanged, &ToolState::isTextEditingChanged,
                        &ToolState::showsStrokeWidthChanged, &ToolState::fillableChanged})
        connect(toolState.get(), signal, this, &EditorView::chooseOutputForm, Qt::QueuedConnection);
    showCurrentCapture();
}

EditorView::~EditorView()
{
    if (hooks.registerEditorTools)
        hooks.registerEditorTools(nullptr);
    // The canvas and every control go before the models they refer to.
    delete container;
    container = nullptr;
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

QWidget *EditorView::makeTopBar()
{
    auto *bar = new QWidget;
    bar->setFixedHeight(topBarHeight);
    auto *row = new QHBoxLayout(bar);
    // The window manager keeps its own title bar, so no room is left for buttons drawn into ours.
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    // The palette's colour dialog is the canvas's one: a pick in either ends the other's recolour run.
    toolBar = new EditorToolbar(*toolState, settings, *captureSource, services.colorPanelLink(),
                                services.colorSampler);
    row->addWidget(toolBar);
    titlebar = new TitlebarActionArea;
    row->addWidget(titlebar, 1);
    outputButtons = new SaveCopyButtons(*toolState, settings);
    row->addWidget(outputButtons);
    return bar;
}

const std::optional<CapturedImage> &EditorView::currentCapture() const
{
    return capture.captured();
}

bool EditorView::bannerVisible() const
{
    return currentCapture() && currentCapture()->isSample;
}

void EditorView::installClosures()
{
    ToolState &tools = *toolState;
    tools.saveImage = [this] { save(); };
    tools.saveImageAs = [this] { saveAs(); };
    tools.copyImage = [this] { copyToClipboard(); };
    tools.captureReady = [this] { return captureIsReady(); };
    tools.onSceneSettled = [this] { autoSaveEdits(); };
    tools.autoSaveReady = [this] { return settings.canAutoSave(); };
    tools.saveBeforeClose = [this](QWidget *window, std::function<void(bool)> completion) {
        saveBeforeClose(window, std::move(completion));
    };
}

void EditorView::followSettings()
{
    ToolState &tools = *toolState;
    connect(&settings, &AppSettings::arrowHeadStyleChanged, this, [this, &tools] {
        if (tools.applyArrowHeadStyle)
            tools.applyArrowHeadStyle(settings.arrowHeadStyle());
    });
    connect(&settings, &AppSettings::textOutlineModeChanged, this, [this, &tools] {
        if (tools.applyTextOutlineMode)
            tools.applyTextOutlineMode(settings.textOutlineMode());
    });
    connect(&settings, &AppSettings::shapeShadowModeChanged, this, [this, &tools] {
        if (tools.applyShapeShadowMode)
            tools.applyShapeShadowMode(settings.shapeShadowMode());
    });
    connect(&settings, &AppSettings::marginFillARGBChanged, this, [this, &tools] {
        if (tools.applyMarginFill)
            tools.applyMarginFill(settings.marginFillARGB());
    });
}

void EditorView::editorAppeared()
{
    presentation.bringToFront([] {});
    presentation.applyAppIcon();
    statusChanged();
    if (hooks.registerEditorTools)
        hooks.registerEditorTools(toolState.get());
    installClosures();
    if (currentCapture())
        autoSaveOriginal(*currentCapture());
    // A tool key pressed as the editor appears is meant for the canvas, not for the first control in the bar.
    if (container->view())
        container->view()->requestFocus();
    scheduleCoach();
}

void EditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    cancelHeapTrim();
    editorAppeared();
}

void EditorView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    coachArrival.reset();
    if (!window()->isVisible()) {
        presentation.returnToMenuBarOnly();
        // On the next turn: the close may have come from the canvas's own key or question, still on the stack,
        // and a window shown again in the same turn keeps what it shows.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!window()->isVisible())
                    dropClosedWindowContents();
            },
            Qt::QueuedConnection);
    }
}

// A closed window's capture lives on in its record, from where the user reopens it. Holding its pixels, its
// document and the canvas's frames instead would keep the tray program at the size of the largest capture it
// ever showed.
void EditorView::dropClosedWindowContents()
{
    container->clear();
    capture.clearCaptured();
    // The hidden window's backing store is as large as the window was (a 4K capture's: about 30 MB of memory
    // shared with the X server). Qt sizes it to the window again, and repaints all of it, when it next shows.
    // One pixel, not none: after a store of no pixels on X11 the program's next window (the tray menu) did not
    // come on screen.
    if (QBackingStore *store = window()->backingStore())
        store->resize(QSize(1, 1));
    scheduleHeapTrim();
}

// The old canvas's thumbnail is baked on a utility thread and handed to the store, whose queue then writes it with
// the scene: the trim follows the bake's end and then everything the store was asked to do until then.
void EditorView::scheduleHeapTrim()
{
    if (!services.heapTrimmer)
        return;
    const quint64 generation = ++heapTrimGeneration;
    trimAfterCapture = false;
    const QPointer<EditorView> self(this);
    container->whenWorkDone([self, generation] {
        if (!self || self->heapTrimGeneration != generation)
            return;
        self->recents.afterQueuedWork([self, generation] {
            if (self)
                self->trimHeap(generation);
        });
    });
}

// The freed pages are what a new capture's pictures take next: under its overlay, or with its picture on the way
// to this window, the trim would only make it fault them in again.
void EditorView::trimHeap(quint64 generation)
{
    if (generation != heapTrimGeneration)
        return;
    if (capture.isCapturing()) {
        trimAfterCapture = true;
        return;
    }
    if (currentCapture() && !isVisible())
        return;
    releaseKeptRasterMemory();
    services.heapTrimmer->trim();
}

void EditorView::cancelHeapTrim()
{
    ++heapTrimGeneration;
    trimAfterCapture = false;
}

// A capture given up leaves the program as it was: the trim it held back runs, after whatever was queued since.
// One that publishes a picture brings the editor back, and a program with an editor on screen is not trimmed.
void EditorView::capturingChanged()
{
    if (capture.isCapturing() || !trimAfterCapture)
        return;
    trimAfterCapture = false;
    if (!isVisible())
        scheduleHeapTrim();
}

void EditorView::captureChanged()
{
    showCurrentCapture();
    const auto &current = currentCapture();
    const std::optional<QUuid> id = current ? std::optional(current->id) : std::nullopt;
    if (id == shownCaptureID)
        return;
    // The capture a shown window replaced lives on in its record only.
    if (shownCaptureID && id && isVisible())
        scheduleHeapTrim();
    shownCaptureID = id;
    if (current && isVisible())
        autoSaveOriginal(*current);
    // Once a capture: what of its record could not be restored, such as annotations that could not be read.
    if (current && current->restoreNotice)
        showStatus(*current->restoreNotice);
    if (id)
        presentation.bringToFront([] {});
}

void EditorView::showCurrentCapture()
{
    const auto &current = currentCapture();
    outputButtons->setActionsEnabled(captureIsReady());
    const bool sample = bannerVisible();
    banner->setVisible(sample);
    if (sample != lastBannerVisible) {
        lastBannerVisible = sample;
        if (toolState->chromeHeightWillChange)
            toolState->chromeHeightWillChange();
    }
    if (!current) {
        middle->setCurrentWidget(waiting);
        return;
    }
    container->setCapture(*current);
    middle->setCurrentWidget(container);
    placeOverlays();
    emit captureShown();
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    chooseOutputForm();
    placeOverlays();
}

void EditorView::chooseOutputForm()
{
    // The full pair when it fits beside the toolbar with the strip's least 8 points, else the compact one.
    const int spacing = 12;
    const int room = width() - 2 * 12 - toolBar->sizeHint().width() - 2 * spacing - 8;
    outputButtons->setCompact(outputButtons->fullWidth() > room);
    // A toolbar wider than the window's least width widens the window rather than being cut.
    outputButtons->adjustSize();
    const int least = 2 * 12 + toolBar->minimumSizeHint().width() + 2 * spacing + 8
        + (outputButtons->isCompact() ? outputButtons->sizeHint().width() : outputButtons->fullWidth());
    setMinimumWidth(std::max(minimumContentWidth, least));
}

void EditorView::placeOverlays()
{
    const QRect canvas(middle->mapTo(this, QPoint(0, 0)), middle->size());
    const QSize toastSize = toast->sizeHint().boundedTo(canvas.size() - QSize(2 * StatusToast::margin,
                                                                              2 * StatusToast::margin));
    toast->setGeometry(QRect(canvas.right() + 1 - StatusToast::margin - toastSize.width(),
                             canvas.bottom() + 1 - StatusToast::margin - toastSize.height(), toastSize.width(),
                             toastSize.height()));
    toast->raise();
    if (coachView) {
        coachView->adjustSize();
        coachView->move(canvas.topLeft() + QPoint(FirstRunCoach::inset, FirstRunCoach::inset));
        coachView->raise();
    }
    cropBarView->place(QSizeF(canvas.size()));
    if (cropBarView->isVisible())
        cropBarView->move(cropBarView->pos() + canvas.topLeft());
}

void EditorView::showStatus(const QString &text)
{
    capture.setStatus(text);
    ++toastPulseCount;
    if (auto *pulse = qobject_cast<BPPulse *>(toast->graphicsEffect()))
        pulse->setTrigger(toastPulseCount);
    statusChanged();
}

void EditorView::statusChanged()
{
    statusDismiss.reset();
    const QString text = capture.status();
    if (text.isEmpty()) {
        setStatusVisible(false);
        return;
    }
    toast->setText(text);
    setStatusVisible(true);
    statusDismiss = services.clock.singleShot(statusDuration, [this] { setStatusVisible(false); });
}

void EditorView::setStatusVisible(bool visible)
{
    if (visible)
        placeOverlays();
    if (visible == statusVisible)
        return;
    statusVisible = visible;
    if (visible) {
        toast->show();
        toast->raise();
    }
    toast->fadeTo(visible ? 1.0 : 0.0, visible ? 200 : 300);
}

void EditorView::scheduleCoach()
{
    if (showCoach || services.defaults.value(QString::fromLatin1(coachSeenKey)).toBool(false))
        return;
    coachArrival = services.clock.singleShot(coachDelay, [this] {
        showCoach = true;
        coachView = new FirstRunCoach(services.defaults, services.clock, [this] { dismissCoach(); }, this);
        placeOverlays();
        coachView->present();
    });
}

void EditorView::dismissCoach()
{
    showCoach = false;
    if (coachView) {
        coachView->withdraw();
        coachView = nullptr;
    }
    if (container->view())
        container->view()->setFocus();
}
