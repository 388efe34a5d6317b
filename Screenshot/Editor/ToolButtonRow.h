// The tool buttons side by side, Text, then the shapes, then Redact, followed by a trailing control (the crop
// button in the toolbar).
#pragma once

#include "ToolButton.h"

#include <QWidget>
#include <array>
#include <vector>

class ToolButtonRow : public QWidget {
    Q_OBJECT

public:
    static const std::array<std::vector<ToolEntry>, 3> &toolGroups();

    // The row takes the trailing widget, which may be null.
    ToolButtonRow(ToolState &tools, QWidget *trailing, QWidget *parent = nullptr);

    const std::vector<ToolButton *> &buttons() const { return toolButtons; }
    ToolButton *button(VantleTool tool) const;

private:
    std::vector<ToolButton *> toolButtons;
};
