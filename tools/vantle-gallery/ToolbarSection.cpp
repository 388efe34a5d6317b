// Each strip has a tool state of its own, set as the canvas would publish it for that selection; the popovers
// are shown as their content in the popover's frame, with real arrow previews from the engine.
#include "ToolbarSection.h"

#include "AppSettings.h"
#include "BPEyebrow.h"
#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "BlueprintThemed.h"
#include "BlueprintWindowChrome.h"
#include "ColorPalette.h"
#include "ColorPanelLink.h"
#include "EditorToolbar.h"
#include "FontFamilies.h"
#include "FontPicker.h"
#include "Popover.h"
#include "RedactStylePicker.h"
#include "ShapesGlyph.h"
#include "StrokeWidthPicker.h"
#include "TextAlignPicker.h"
#include "TextSizePicker.h"
#include "ToolState.h"
#include "ToolbarCaptureSource.h"

#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A capture at scale 1 is shown and none is being taken: the crop button is enabled.
class ShownCapture : public ToolbarCaptureSource {
public:
    using ToolbarCaptureSource::ToolbarCaptureSource;
    std::optional<double> capturedScale() const override { return 1.0; }
    bool isCapturing() const override { return false; }
};

ShownCapture &shownCapture()
{
    static ShownCapture capture;
    return capture;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(BPFont::system(11));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(BlueprintEnvironment::palette(parent).txt2.toQColor().name()));
    return label;
}

// The popover's frame around its content, as it opens under its control.
QWidget *framed(QWidget *anchor, QWidget *content)
{
    auto *popover = new Popover(anchor, content);
    popover->setWindowFlags(Qt::Widget);
    popover->setParent(anchor);
    return popover;
}

}

struct ToolbarSection::Strip {
    const char *name;
    VantleTool tool;
    ToolState::StyleKind kind;
    bool fillable;
    bool fill;
    bool widthIsArrow;
    bool redactBox;
    bool cropping;
};

ToolbarSection::ToolbarSection(const QString &title)
    : store(std::make_unique<vantle::platform::MemorySettingsStore>())
    , loginItem(std::make_unique<vantle::platform::MemoryLoginItem>())
    , settings(std::make_unique<AppSettings>(*store, *loginItem))
{
    BlueprintThemed::apply(this);
    BlueprintWindowChrome::install(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(6);
    column->addWidget(new BPEyebrow(title, 13, std::nullopt, this));

    using Kind = ToolState::StyleKind;
    static const Strip strips[] = {
        {"Nothing selected", VantleToolNone, Kind::Other, false, false, false, false, false},
        {"Text", VantleToolText, Kind::Text, false, false, false, false, false},
        {"Arrow", VantleToolArrow, Kind::Stroked, false, false, true, false, false},
        {"Rectangle, fillable", VantleToolRectangle, Kind::Stroked, true, false, false, false, false},
        {"Rectangle, filled", VantleToolRectangle, Kind::Stroked, true, true, false, false, false},
        {"Highlight", VantleToolHighlight, Kind::Highlight, false, false, false, false, false},
        {"Redaction, secure mosaic", VantleToolRedact, Kind::Redaction, false, false, false, false, false},
        {"Redaction, black box", VantleToolRedact, Kind::Redaction, false, false, false, true, false},
        {"Crop mode", VantleToolArrow, Kind::Stroked, false, false, true, false, true},
    };
    for (const bool editing : {false, true}) {
        column->addSpacing(6);
        column->addWidget(new BPEyebrow(editing ? QStringLiteral("Toolbar while text is being edited")
                                                : QStringLiteral("Toolbar"),
                                        10, std::nullopt, this));
        for (const Strip &strip : strips)
            addStrip(strip, editing);
    }
    column->addSpacing(6);
    column->addWidget(new BPEyebrow(QStringLiteral("Popovers"), 10, std::nullopt, this));
    addPopovers();
    column->addStretch();
}

ToolbarSection::~ToolbarSection() = default;

ToolState &ToolbarSection::newToolState()
{
    states.push_back(std::make_unique<ToolState>(*store));
    return *states.back();
}

void ToolbarSection::addStrip(const Strip &strip, bool editing)
{
    ToolState &tools = newToolState();
    tools.setTool(strip.tool);
    tools.setStyleKind(strip.kind);
    tools.setFillable(strip.fillable);
    tools.setFill(strip.fill);
    tools.setToolFill(strip.fill);
    tools.setFillHidesWidth(strip.fill);
    tools.setWidthIsArrow(strip.widthIsArrow);
    tools.setRedactBox(strip.redactBox);
    tools.setCropping(strip.cropping);
    tools.setTextEditing(editing);
    tools.setStrokeWidth(strip.widthIsArrow ? 7 : 4);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *name = caption(QString::fromUtf8(strip.name), this);
    name->setFixedWidth(150);
    row->addWidget(name);
    row->addWidget(new EditorToolbar(tools, *settings, shownCapture(), ColorPanelLink::shared(), nullptr, this));
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void ToolbarSection::addPopovers()
{
    ToolState &tools = newToolState();
    tools.recordRecentColor(ToolColor::fromRgb(0x3A7BD5));
    tools.recordRecentColor(ToolColor::fromRgb(0xE0115F));
    tools.setWidthIsArrow(true);
    tools.setStrokeWidth(7);
    tools.setFontFamily(QStringLiteral("Georgia"));
    tools.setFontSize(36);
    tools.setTextAlign(TextAlign::Center);
    tools.setRedactBox(true);

    auto *first = new QHBoxLayout;
    first->setSpacing(16);
    first->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    first->addWidget(framed(this, new ColorPalette(ToolColor::fromRgb(0xFF3B30), tools.recentColors(), false, {})),
                     0, Qt::AlignTop);
    first->addWidget(framed(this, new StrokeWidthPicker(tools, *settings, 1.0, {})), 0, Qt::AlignTop);
    first->addWidget(framed(this, new FontPicker(tools, FontFamilies::listed(false, {}), false, QString(), {}, {})), 0,
                     Qt::AlignTop);
    first->addStretch();
    static_cast<QVBoxLayout *>(layout())->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(16);
    second->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    second->addWidget(framed(this, new ColorPalette(ToolColor::fromRgb(0xFFFFFF), {}, true, {})), 0, Qt::AlignTop);
    second->addWidget(framed(this, new TextSizePicker(tools, 1.0f, {})), 0, Qt::AlignTop);
    second->addWidget(framed(this, new TextAlignPicker(tools, {})), 0, Qt::AlignTop);
    second->addWidget(framed(this, new RedactStylePicker(tools, {})), 0, Qt::AlignTop);
    auto *shapes = new QVBoxLayout;
    shapes->addWidget(caption(QStringLiteral("Shapes glyph"), this));
    shapes->addWidget(new ShapesGlyph(this));
    shapes->addStretch();
    second->addLayout(shapes);
    second->addStretch();
    static_cast<QVBoxLayout *>(layout())->addLayout(second);
}
