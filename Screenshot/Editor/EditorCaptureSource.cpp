// Forwards the capture service's readings and their changes to the toolbar.
#include "EditorCaptureSource.h"

#include "CaptureService.h"

// Merges two capture service signals into the single changed signal, after which listeners read
// the current values again; nothing is cached here.
EditorCaptureSource::EditorCaptureSource(CaptureService &capture, QObject *parent)
    : ToolbarCaptureSource(parent)
    , capture(capture)
{
    connect(&capture, &CaptureService::capturedChanged, this, &ToolbarCaptureSource::changed);
    connect(&capture, &CaptureService::isCapturingChanged, this, &ToolbarCaptureSource::changed);
}

std::optional<double> EditorCaptureSource::capturedScale() const
{
    // An empty result tells "no capture" apart from a real scale.
    if (!capture.captured())
        return std::nullopt;
    return capture.captured()->pixelScale;
}

bool EditorCaptureSource::isCapturing() const
{
    return capture.isCapturing();
}
