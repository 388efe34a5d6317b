// The redaction member of the toolbar: the current style (secure mosaic or black box) in a well that opens the
// list of both, and, while black boxes are chosen, a chip for their colour.
#pragma once

#include <QWidget>
#include <array>

class ColorChip;
class ColorPanelLink;
class ColorSampler;
class RedactStyleWell;
class ToolState;

class RedactOptions : public QWidget {
    Q_OBJECT

public:
    struct Style {
        bool box;
        const char *name;
        const char *detail;
    };
    static constexpr std::array<Style, 2> styles{{
        {false, "Secure mosaic", "Erases the content, shows a mosaic of a stand-in"},
        {true, "Black box", "A solid box, in any color; can't be reversed"},
    }};
    static QString currentStyleName(bool redactBox);

    RedactOptions(ToolState &tools, ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent = nullptr);

    RedactStyleWell *styleWell() const { return well; }
    ColorChip *boxColorChip() const { return chip; }

private:
    void sync();

    ToolState &tools;
    RedactStyleWell *well;
    ColorChip *chip;
};
