// The editor tests' surroundings.
#include "EditorFixture.h"

#include "TestApplication.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <gtest/gtest.h>

// Builds the view over the doubles in an order that matters: the application object and the
// coach's stored flag both exist before the view does, so no card appears unless a test removes
// the flag. The captureShown connection then puts the recorders over the canvas's closures for
// each capture. They append to exports and copies, and finishExport() answers what was appended.
EditorFixture::EditorFixture()
{
    ensureApplication();
    // The coach stays away unless a test asks for it.
    defaults.setBoolean(QString::fromLatin1(EditorView::coachSeenKey), true);
    link.setMouseIsDown([] { return false; });
    CanvasServices services{clock, defaults, log, windowSystem};
    services.colorPanel = &link;
    services.colorSampler = &sampler;
    services.heapTrimmer = &heapTrimmer;
    view = std::make_unique<EditorView>(captureFixture.service, recents, settings, presentation, services,
                                        EditorHooks{});
    view->resize(1000, 640);
    // Over the real canvas's closures, each time a capture goes in.
    QObject::connect(view.get(), &EditorView::captureShown, [this] { installFakeCanvas(); });
}

EditorFixture::~EditorFixture()
{
    // The view was handed pointers to the link, so it goes before the link is closed. Left to
    // member destruction, it would still be alive during both calls below.
    view.reset();
    link.close();
    link.dialog()->hide();
}

void EditorFixture::enableAutoSave(ExportFormat format)
{
    settings.setAutoSaveDirectory(folder.path());
    settings.setAutoSaveFormat(format);
    settings.setAutoSaveEnabled(true);
}

CapturedImage EditorFixture::publish(int width, int height, double scale, bool sample)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 90, 160));
    CapturedImage capture(image, scale);
    capture.takenAt = QDateTime(QDate(2026, 1, 1), QTime(9, 3, 4));
    capture.isSample = sample;
    captureFixture.service.setCaptured(capture);
    return capture;
}

void EditorFixture::installFakeCanvas()
{
    ToolState &tools = view->tools();
    if (!canvasInstalled) {
        // Null closures stand for a view that has no canvas to ask, so nothing is recorded and the
        // view itself has to answer its callers.
        tools.requestExport = nullptr;
        tools.requestCopyImage = nullptr;
        return;
    }
    tools.requestExport = [this](const CapturedImage &capture, const QString &path, qint32 quality, bool lossless,
                                 float scale, ToolState::ExportFinished completion) {
        exports.push_back({capture.id, path, quality, lossless, scale, std::move(completion)});
    };
    tools.requestCopyImage = [this](const CapturedImage &, std::function<void(bool)> completion) {
        copies.push_back(std::move(completion));
    };
    tools.hasEdits = [this] { return edits; };
    tools.markSaved = [this] { ++savedMarks; };
}

void EditorFixture::finishExport(bool ok, VantleWriteFailure failure)
{
    for (ExportRequest &request : exports) {
        if (request.completion) {
            // A moved-from function has no guaranteed state, hence the explicit null that marks
            // the request as answered. The call comes last because a completion may start another
            // export, and growing the vector would move the element under this loop.
            auto completion = std::move(request.completion);
            request.completion = nullptr;
            completion(ok, ok ? VantleWriteFailureNone : failure);
            return;
        }
    }
    ADD_FAILURE() << "no export is open";
}
