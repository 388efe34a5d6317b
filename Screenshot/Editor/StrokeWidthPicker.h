// The width well's popover: the four width presets and, for arrows, the three arrowhead styles. A width pick
// closes it unless the width is an arrow's; an arrowhead pick keeps it open.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class AppSettings;
class PickerCell;
class ToolState;

class StrokeWidthPicker : public QWidget {
    Q_OBJECT

public:
    StrokeWidthPicker(ToolState &tools, AppSettings &settings, double pointScale, std::function<void()> close,
                      QWidget *parent = nullptr);

    const std::vector<PickerCell *> &widthCells() const { return widths; }
    const std::vector<PickerCell *> &arrowheadCells() const { return arrowheads; }
    bool showsArrowheads() const;

private:
    void addWidthCells(QLayout *row);
    void addArrowheadCells(QLayout *row);
    void pickWidth(float points);
    void sync();

    ToolState &tools;
    AppSettings &settings;
    float scale;
    std::function<void()> close;
    std::vector<PickerCell *> widths;
    std::vector<PickerCell *> arrowheads;
    QWidget *arrowSection = nullptr;
};
