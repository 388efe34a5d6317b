// The text tool's alignment well: the current alignment's symbol, opening the list of the three alignments.
#pragma once

#include "TextAlign.h"
#include "WellButton.h"

#include <array>

class ToolState;

class TextAlignControl : public WellButton {
    Q_OBJECT

public:
    struct Alignment {
        TextAlign align;
        const char *symbol;
        const char *name;
    };
    static constexpr std::array<Alignment, 3> alignments{{{TextAlign::Left, "text.alignleft", "Left"},
                                                          {TextAlign::Center, "text.aligncenter", "Center"},
                                                          {TextAlign::Right, "text.alignright", "Right"}}};
    static const Alignment &alignment(TextAlign align);

    explicit TextAlignControl(ToolState &tools, QWidget *parent = nullptr);

    QString keyHint() const override;

protected:
    double valueWidth() const override { return 18; }
    void paintValue(QPainter &painter, const QRectF &rect) override;
    QWidget *makePicker() override;

private:
    void sync();

    ToolState &tools;
};
