// The stroke-width well: the current width as a bar (or as an arrow for arrows), opening the width picker.
// Widths are points of the capture; the canvas takes pixels, converted with the capture's scale.
#pragma once

#include "WellButton.h"

class AppSettings;
class ToolState;

class StrokeWidthRow : public WellButton {
    Q_OBJECT

public:
    struct Preset {
        QString name;
        float points;
    };

    StrokeWidthRow(ToolState &tools, AppSettings &settings, QWidget *parent = nullptr);

    void setPointScale(double pointScale);
    double pointScale() const { return scale; }
    QString keyHint() const override;

    // The preset whose points × scale is exactly the width in pixels; ("Custom", 4) when none is. A scale below
    // 0.01 counts as 0.01.
    static Preset currentPreset(float strokeWidth, double pointScale);
    // The scale that presets are converted with.
    static float effectiveScale(double pointScale);

protected:
    double valueWidth() const override;
    void paintValue(QPainter &painter, const QRectF &rect) override;
    QWidget *makePicker() override;

private:
    void sync();

    ToolState &tools;
    AppSettings &settings;
    double scale = 1.0;
};
