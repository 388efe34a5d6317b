// Shared pieces of the toolbar tests: a tool model whose closures record their calls (and, like the canvas,
// publish what they applied), settings on a memory store, a capture source the test sets, a colour sampler
// double, and pointer and key input from devices of the test's own.
#pragma once

#include "AppSettings.h"
#include "ColorSampler.h"
#include "ToolState.h"
#include "ToolbarCaptureSource.h"

#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

struct RecordingTools {
    // With publish, each style closure writes its value back into the model as the canvas does.
    explicit RecordingTools(bool publish = true);

    vantle::platform::MemorySettingsStore store;
    vantle::platform::MemoryLoginItem loginItem;
    AppSettings settings{store, loginItem};
    ToolState tools{store};

    std::vector<VantleTool> appliedTools;
    std::vector<ToolColor> allColors;
    std::vector<ToolColor> redactColors;
    std::vector<bool> fills;
    std::vector<bool> redactBoxes;
    std::vector<float> strokeWidths;
    std::vector<float> fontSizes;
    std::vector<QString> fontFamilies;
    std::vector<TextAlign> textAligns;
    int beginCrops = 0;
    int focusCanvasCalls = 0;
    int recolorRunsBegun = 0;
    int recolorRunsEnded = 0;
};

class TestCaptureSource : public ToolbarCaptureSource {
public:
    std::optional<double> capturedScale() const override { return scale; }
    bool isCapturing() const override { return capturing; }
    void set(std::optional<double> newScale, bool newCapturing);

private:
    std::optional<double> scale;
    bool capturing = false;
};

// Keeps each request; the test answers it.
class SamplerDouble : public ColorSampler {
public:
    void sample(std::function<void(std::optional<QColor>)> done) override { pending.push_back(std::move(done)); }
    std::vector<std::function<void(std::optional<QColor>)>> pending;
};

// A left click in the middle of the widget (or at the point), delivered straight to it.
void click(QWidget *widget, std::optional<QPoint> at = std::nullopt);
// A press at a global position, delivered to the widget that gets it (a popup for a press outside it).
void pressAt(QWidget *receiver, QPoint global);
// The pointer enters or leaves the widget.
void hover(QWidget *widget, bool inside);
// One key press and release to the widget.
void key(QWidget *widget, int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {});
// The widget drawn at its size hint on transparency, at the given pixel ratio.
QImage render(QWidget *widget, double ratio = 1);
