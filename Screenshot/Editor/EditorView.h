// The editor window's content: the top bar (toolbar, title-bar strip, Save and Copy), the sample banner, the
// canvas with its overlays (status toast, first-run coach, crop bar) and the status rail. It owns the window's
// models, installs the window's own closures on the tool model, keeps the status line and decides what Save,
// auto-save, Save As and Copy write and say.
#pragma once

#include "CanvasServices.h"
#include "CapturedImage.h"
#include "EditorHooks.h"
#include "SaveFileNames.h"

#include "Sources/Bridge/VantleFiles.h"
#include "platform/Clock.h"

#include <QFileDialog>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class BPButton;
class CanvasContainer;
class CanvasReadout;
class CanvasState;
class CaptureService;
class CropApplyBar;
class CropBarState;
class EditorCaptureSource;
class EditorToolbar;
class FirstRunCoach;

class QLabel;
class QStackedWidget;
class RecentsSink;
class SampleBanner;
class SaveCopyButtons;
class StatusRail;
class StatusToast;
class TitlebarActionArea;
class ToolState;
class WindowPresentation;

class EditorView : public QWidget {
    Q_OBJECT

public:
    // How long a status text stays up, and the delay before the first-run coach comes in.
    static constexpr std::chrono::milliseconds statusDuration{5000};
    static constexpr std::chrono::milliseconds coachDelay{400};
    // The Save As panel opens this long after it was asked for, so the key that asked is let go first.
    static constexpr std::chrono::milliseconds saveAsDelay{120};
    // A parent window at least this high carries the panel as a sheet.
    static constexpr int sheetMinimumHeight = 560;
    static constexpr int topBarHeight = 44;
    static constexpr int minimumContentWidth = 820;
    static constexpr const char *coachSeenKey = "onboarding.editorCoachSeen";

    // Everything given must outlive the view.
    EditorView(CaptureService &capture, RecentsSink &recents, AppSettings &settings, WindowPresentation &presentation,
               const CanvasServices &services, EditorHooks hooks, QWidget *parent = nullptr);
    ~EditorView() override;

    ToolState &tools() const { return *toolState; }
    CanvasReadout &readout() const { return *canvasReadout; }
    CropBarState &cropBar() const { return *cropBarState; }
    CanvasContainer *canvasContainer() const { return container; }
    EditorToolbar *toolbar() const { return toolBar; }
    SaveCopyButtons *saveCopyButtons() const { return outputButtons; }
    StatusRail *statusRail() const { return rail; }
    StatusToast *statusToast() const { return toast; }
    CropApplyBar *cropApplyBar() const { return cropBarView; }
    SampleBanner *sampleBanner() const { return banner; }
    FirstRunCoach *coach() const { return coachView; }
    TitlebarActionArea *titlebarArea() const { return titlebar; }

    // The current capture, if any.
    const std::optional<CapturedImage> &currentCapture() const;
    bool bannerVisible() const;

    // Status line.
    void showStatus(const QString &text);
    void statusChanged();
    bool isStatusVisible() const { return statusVisible; }
    int toastPulse() const { return toastPulseCount; }
    bool isCoachShown() const { return showCoach; }

    // Output actions.
    void save();
    void saveAs();
    void copyToClipboard();
    bool captureIsReady() const;
    void autoSaveEdits();
    void autoSaveOriginal(const CapturedImage &capture);
    void writeImage(const CapturedImage &capture, bool edited, std::function<void(bool)> completion);
    void scheduleSaveAs(const CapturedImage &capture);
    void presentSaveAs(const CapturedImage &capture, QWidget *window, std::function<void(bool)> completion);
    void saveBeforeClose(QWidget *window, std::function<void(bool)> completion);
    // The panel that is open, if any.
    QFileDialog *savePanel() const { return openPanel; }
    std::optional<QUuid> autoSavedOriginalFor() const { return originalSavedFor; }
    int savePulse() const { return savePulseCount; }
    int copyPulse() const { return copyPulseCount; }
    // 1 with full-resolution export or a 1× capture; otherwise the fraction that writes one pixel a point.
    static float exportScale(bool retinaExport, double captureScale);

    // Runs what appearing does; the window's first show calls it.
    void editorAppeared();

signals:
    // A capture went into the canvas, whose closures are now installed on the tool model.
    void captureShown();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeTopBar();
    void installClosures();
    void followSettings();
    void captureChanged();
    void showCurrentCapture();
    void dropClosedWindowContents();
    // Gives the freed heap back once the old canvas's last scene and thumbnail are written (what that work frees
    // goes back too), after a close or a capture that replaced the shown one; a later call or a show replaces it.
    void scheduleHeapTrim();
    void trimHeap(quint64 generation);
    void cancelHeapTrim();
    void capturingChanged();
    void placeOverlays();
    void chooseOutputForm();
    void setStatusVisible(bool visible);
    void reportOutcome(const QString &text);
    void scheduleCoach();
    void dismissCoach();
    void savePanelEnded(bool accepted, QFileDialog *panel, const CapturedImage &capture,
                        std::function<void(bool)> completion);
    void saveAsFinished(bool ok, VantleWriteFailure failure, const QString &path, const CapturedImage &capture,
                        std::function<void(bool)> completion);
    void autoSaveFinished(bool ok, VantleWriteFailure failure, const QString &folder, const QString &path,
                          bool edited, const CapturedImage &capture, std::function<void(bool)> completion);
    QString recordID(const CapturedImage &capture) const;

    CaptureService &capture;
    RecentsSink &recents;
    AppSettings &settings;
    WindowPresentation &presentation;
    CanvasServices services;
    EditorHooks hooks;

    std::unique_ptr<CanvasState> canvasState;
    std::unique_ptr<ToolState> toolState;
    std::unique_ptr<CanvasReadout> canvasReadout;
    std::unique_ptr<CropBarState> cropBarState;
    std::unique_ptr<EditorCaptureSource> captureSource;

    EditorToolbar *toolBar = nullptr;
    TitlebarActionArea *titlebar = nullptr;
    SaveCopyButtons *outputButtons = nullptr;
    SampleBanner *banner = nullptr;
    QStackedWidget *middle = nullptr;
    QLabel *waiting = nullptr;
    CanvasContainer *container = nullptr;
    StatusToast *toast = nullptr;
    FirstRunCoach *coachView = nullptr;
    CropApplyBar *cropBarView = nullptr;
    StatusRail *rail = nullptr;

    bool statusVisible = false;
    int toastPulseCount = 0;
    std::unique_ptr<vantle::platform::Clock::Timer> statusDismiss;
    bool showCoach = false;
    std::unique_ptr<vantle::platform::Clock::Timer> coachArrival;
    // The trim asked for last; an answer for an earlier one is stale.
    quint64 heapTrimGeneration = 0;
    // The work drained while a capture was under way: the trim waits for the capture's end.
    bool trimAfterCapture = false;
    std::optional<QUuid> originalSavedFor;
    // Where the capture's unannotated original was written (or is being written): folder and file name.
    QString originalFolder;
    QString originalName;
    int savePulseCount = 0;
    int copyPulseCount = 0;
    bool lastBannerVisible = false;
    std::optional<QUuid> shownCaptureID;
    SaveFileNames fileNames;
    QPointer<QFileDialog> openPanel;
    std::vector<std::unique_ptr<vantle::platform::Clock::Timer>> pendingPanels;
};
