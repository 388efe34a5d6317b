// One row of a list popover (a font, a size, an alignment, a redaction style): its content, a check mark at the
// trailing edge on the current row, and a light wash under the pointer or while the keyboard has it picked out.
#pragma once

#include "ToolbarCell.h"

#include <functional>

class PickerRow : public ToolbarCell {
    Q_OBJECT

public:
    using ContentPainter = std::function<void(QPainter &, const QRectF &)>;
    static constexpr double horizontalPadding = 10;

    PickerRow(const QSize &size, ContentPainter paintContent, QWidget *parent = nullptr);

    void setCurrent(bool current);
    bool isCurrent() const { return current; }
    // Picked out from the keyboard: Return would choose it.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted; }
    QSize sizeHint() const override { return rowSize; }

protected:
    void paintCell(QPainter &painter) override;

private:
    QSize rowSize;
    ContentPainter paintContent;
    bool current = false;
    bool highlighted = false;
};
