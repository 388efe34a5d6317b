// What the toolbar reads of the capture service: the shown capture's scale (pixels per point) and whether a
// capture is under way. Kept this narrow so the toolbar can be built and tested without the capture machinery.
#pragma once

#include <QObject>
#include <optional>

class ToolbarCaptureSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The scale of the capture shown in the editor; nothing while no capture is shown.
    virtual std::optional<double> capturedScale() const = 0;
    virtual bool isCapturing() const = 0;

    // Points convert to pixels with this: the capture's scale, or 1 without one.
    double pointScale() const { return capturedScale().value_or(1.0); }
    // Cropping needs a capture and no other capture under way.
    bool cropDisabled() const { return !capturedScale() || isCapturing(); }

signals:
    // Either reading may have changed.
    void changed();
};
