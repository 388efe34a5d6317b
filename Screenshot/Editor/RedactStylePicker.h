// The redaction well's popover: both styles with a one-line explanation, the current one checked. A pick, the
// current one included, applies it and closes the popover.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class PickerRow;
class ToolState;

class RedactStylePicker : public QWidget {
    Q_OBJECT

public:
    RedactStylePicker(ToolState &tools, std::function<void()> close, QWidget *parent = nullptr);

    const std::vector<PickerRow *> &rows() const { return styleRows; }

private:
    void sync();

    ToolState &tools;
    std::vector<PickerRow *> styleRows;
};
