// The toolbar's narrow view of the capture service: the shown capture's scale and whether a capture runs.
#pragma once

#include "ToolbarCaptureSource.h"

class CaptureService;

class EditorCaptureSource : public ToolbarCaptureSource {
    Q_OBJECT

public:
    explicit EditorCaptureSource(CaptureService &capture, QObject *parent = nullptr);

    std::optional<double> capturedScale() const override;
    bool isCapturing() const override;

private:
    CaptureService &capture;
};
