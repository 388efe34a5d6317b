// The tool and style controls at the leading end of the editor's top bar. Every member is made once and shown
// or hidden as the composition asks, never made again while it stands: an open size picker applies while the
// user types, and a new field would close it. A member that hides closes its popover.
#pragma once

#include "ToolbarComposition.h"

#include <QWidget>
#include <map>

class AppSettings;
class ColorControl;
class ColorPanelLink;
class ColorSampler;
class CropButton;
class FillToggle;
class FontControl;
class RedactOptions;
class StripRule;
class StrokeWidthRow;
class TextAlignControl;
class TextSizeField;
class ToolButtonRow;
class ToolbarCaptureSource;

class EditorToolbar : public QWidget {
    Q_OBJECT

public:
    // 12 pixels between neighbouring members, as in the top bar.
    static constexpr int memberSpacing = 12;

    // The sampler may be null until the screen sampler exists: the eyedropper then does nothing.
    EditorToolbar(ToolState &tools, AppSettings &settings, ToolbarCaptureSource &capture, ColorPanelLink &panelLink,
                  ColorSampler *sampler, QWidget *parent = nullptr);

    QWidget *member(ToolbarMember member) const;
    // The members shown, in order, with the rules' spacing.
    std::vector<ToolbarSlot> shownMembers() const;

    ToolButtonRow *toolRow() const { return toolButtons; }
    CropButton *cropButton() const { return crop; }
    ColorControl *colorControl() const { return color; }
    FillToggle *fillToggle() const { return fill; }
    StrokeWidthRow *strokeWidthRow() const { return strokeWidth; }
    FontControl *fontControl() const { return font; }
    TextSizeField *textSizeField() const { return textSize; }
    TextAlignControl *textAlignControl() const { return textAlign; }
    RedactOptions *redactOptions() const { return redact; }

private:
    void add(ToolbarMember member, QWidget *widget);
    void compose();
    void followCapture();

    ToolState &tools;
    ToolbarCaptureSource &capture;
    std::map<ToolbarMember, QWidget *> members;
    ToolButtonRow *toolButtons;
    CropButton *crop;
    ColorControl *color;
    StripRule *styleRule;
    FillToggle *fill;
    StrokeWidthRow *strokeWidth;
    FontControl *font;
    TextSizeField *textSize;
    TextAlignControl *textAlign;
    RedactOptions *redact;
};
