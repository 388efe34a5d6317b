// Groups follow one another with no gap; the grouping only orders the buttons.
#include "ToolButtonRow.h"

#include <QHBoxLayout>

const std::array<std::vector<ToolEntry>, 3> &ToolButtonRow::toolGroups()
{
    // Built on the first call and kept until the program ends. The entries point at string
    // literals, so the copy each ToolButton keeps stays valid. Redact has no symbol name because
    // ToolButton paints its glyph itself.
    static const std::array<std::vector<ToolEntry>, 3> groups{{
        {{"textformat", "Text", VantleToolText}},
        {{"arrow.up.right", "Arrow", VantleToolArrow},
         {"line.diagonal", "Line", VantleToolLine},
         {"scribble", "Pen", VantleToolPen},
         {"rectangle", "Rectangle", VantleToolRectangle},
         {"circle", "Ellipse", VantleToolEllipse}},
        {{"", "Redact", VantleToolRedact}},
    }};
    return groups;
}

ToolButtonRow::ToolButtonRow(ToolState &tools, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const std::vector<ToolEntry> &group : toolGroups()) {
        for (const ToolEntry &entry : group) {
            // The row owns the button as its Qt parent; toolButtons only lists the pointers in
            // display order.
            auto *made = new ToolButton(tools, entry, this);
            toolButtons.push_back(made);
            layout->addWidget(made, 0, Qt::AlignVCenter);
        }
    }
    // The trailing widget is not added to toolButtons, so neither buttons() nor button() returns
    // it.
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
}

// Null for a tool that has no entry in toolGroups, so callers must check.
ToolButton *ToolButtonRow::button(VantleTool tool) const
{
    for (ToolButton *candidate : toolButtons) {
        if (candidate->tool() == tool)
            return candidate;
    }
    return nullptr;
}
