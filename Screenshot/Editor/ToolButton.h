// One drawing tool's button: its symbol (the filled form for rectangle and ellipse while shapes are drawn
// filled; a grey mosaic for Redact), its key letter under it, marked while its tool is current and no crop runs.
#pragma once

#include "IconButton.h"

#include "Sources/Bridge/VantleTool.h"

class ToolState;

struct ToolEntry {
    const char *symbol;
    const char *label;
    VantleTool tool;
};

class ToolButton : public IconButton {
    Q_OBJECT

public:
    ToolButton(ToolState &tools, const ToolEntry &entry, QWidget *parent = nullptr);

    VantleTool tool() const { return entry.tool; }
    // The tool is current and no crop is running.
    bool isToolActive() const;

protected:
    void paintGlyph(QPainter &painter, const QRectF &glyph) override;

private:
    void sync();

    ToolState &tools;
    ToolEntry entry;
};
