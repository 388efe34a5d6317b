// The toolbar's colour member: one chip for the colour of every tool, stepped on the canvas with C (forward)
// and Shift+C (back).
#pragma once

#include <QWidget>

class ColorChip;
class ColorPanelLink;
class ColorSampler;
class ToolState;

class ColorControl : public QWidget {
    Q_OBJECT

public:
    ColorControl(ToolState &tools, ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent = nullptr);

    ColorChip *chip() const { return colorChip; }

private:
    void sync();

    ToolState &tools;
    ColorChip *colorChip;
};
