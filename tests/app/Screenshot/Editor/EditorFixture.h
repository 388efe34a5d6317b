// An editor view over doubles: the capture service of the capture tests, in-memory defaults, a hand-driven
// clock, a counting heap trimmer, a recording record store, a colour dialog link and an eyedropper of its own, and a fake canvas: the tool model's export, copy, edit and saved-mark
// closures replaced by recorders whose answers a test sets.
#pragma once

#include "AppSettings.h"
#include "CaptureFixture.h"
#include "ColorPanelLink.h"
#include "EditorView.h"
#include "RecordingRecentsSink.h"
#include "ToolState.h"
#include "ToolbarTesting.h"
#include "WindowPresentation.h"

#include "platform/CountingHeapTrimmer.h"
#include "platform/ManualClock.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryLoginItem.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Readable failure messages for the Qt strings the tests compare.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

struct ExportRequest {
    QUuid captureID;
    QString path;
    qint32 quality = 0;
    bool lossless = false;
    float scale = 0;
    ToolState::ExportFinished completion;
};

class EditorFixture {
public:
    EditorFixture();
    ~EditorFixture();

    // Auto-save into a fresh temporary folder, in the format.
    void enableAutoSave(ExportFormat format = ExportFormat::Png);
    // Publishes a capture of the size and scale; the fake canvas is installed over the real one's closures.
    CapturedImage publish(int width = 120, int height = 80, double scale = 1.0, bool sample = false);
    // Installs the fake canvas closures (again), as a canvas does for each capture.
    void installFakeCanvas();
    // Answers the oldest export request still open; a failure with the reason given (by default one the engine
    // could not name).
    void finishExport(bool ok, VantleWriteFailure failure = VantleWriteFailureOther);
    QString status() const { return captureFixture.service.status(); }

    CaptureFixture captureFixture;
    vantle::platform::ManualClock clock;
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::MemoryLoginItem loginItem;
    vantle::platform::MemoryLog log;
    vantle::platform::ManualWindowSystem windowSystem;
    AppSettings settings{defaults, loginItem};
    WindowPresentation presentation{windowSystem, clock};
    RecordingRecentsSink recents;
    QTemporaryDir folder;
    // The colour dialog's link on the hand-driven clock and the eyedropper's double, which the toolbar and the
    // canvas are both handed.
    ColorPanelLink link{clock};
    SamplerDouble sampler;
    vantle::platform::CountingHeapTrimmer heapTrimmer;
    std::unique_ptr<EditorView> view;

    std::vector<ExportRequest> exports;
    std::vector<std::function<void(bool)>> copies;
    bool edits = false;
    int savedMarks = 0;
    bool canvasInstalled = true;
};
