// The alignment well's popover: left, center and right with their symbols, the current one checked. A pick,
// the current one included, applies it and closes the popover.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class PickerRow;
class ToolState;

class TextAlignPicker : public QWidget {
    Q_OBJECT

public:
    TextAlignPicker(ToolState &tools, std::function<void()> close, QWidget *parent = nullptr);

    const std::vector<PickerRow *> &rows() const { return alignRows; }

private:
    void sync();

    ToolState &tools;
    std::vector<PickerRow *> alignRows;
};
