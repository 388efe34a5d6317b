// The members sit in one row in the composition's order; a hidden member takes no room.
#include "EditorToolbar.h"

#include "ColorControl.h"
#include "CropButton.h"
#include "FillToggle.h"
#include "FontControl.h"
#include "RedactOptions.h"
#include "StripRule.h"
#include "StrokeWidthRow.h"
#include "TextAlignControl.h"
#include "TextSizeField.h"
#include "ToolButtonRow.h"
#include "ToolbarCaptureSource.h"

#include <QHBoxLayout>
#include <algorithm>

// Builds the controls once, registers each in both a map and the row layout through add, and from
// then on only shows, hides or adjusts them. Tool state changes run compose, which picks the
// visible members; capture changes run followCapture, which passes on the crop availability and
// the point scale. Both run once at the end, since the signals report only later changes.
EditorToolbar::EditorToolbar(ToolState &tools, AppSettings &settings, ToolbarCaptureSource &capture,
                             ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , capture(capture)
    , crop(new CropButton(tools))
    , color(new ColorControl(tools, panelLink, sampler, this))
    , styleRule(new StripRule(false, this))
    , fill(new FillToggle(tools, this))
    , strokeWidth(new StrokeWidthRow(tools, settings, this))
    , font(new FontControl(tools, settings, this))
    , textSize(new TextSizeField(tools, true, this))
    , textAlign(new TextAlignControl(tools, this))
    , redact(new RedactOptions(tools, panelLink, sampler, this))
{
    // Made in the body because toolButtons is declared before crop: in the initializer list it
    // would be built first and receive an unset pointer.
    toolButtons = new ToolButtonRow(tools, crop, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(memberSpacing);
    // The calls set the order on screen, while shownMembers walks the map in key order, so the two
    // agree only if the ToolbarMember values sort in this same order.
    add(ToolbarMember::ToolRow, toolButtons);
    add(ToolbarMember::ColorRule, new StripRule(false, this));
    add(ToolbarMember::ColorControl, color);
    add(ToolbarMember::StyleRule, styleRule);
    add(ToolbarMember::FillToggle, fill);
    add(ToolbarMember::StrokeWidth, strokeWidth);
    add(ToolbarMember::Font, font);
    add(ToolbarMember::TextSize, textSize);
    add(ToolbarMember::TextAlign, textAlign);
    add(ToolbarMember::RedactRule, new StripRule(true, this));
    add(ToolbarMember::RedactOptions, redact);
    layout->addStretch();

    for (auto changed : {&ToolState::isCroppingChanged, &ToolState::styleKindChanged, &ToolState::fillableChanged,
                         &ToolState::showsStrokeWidthChanged, &ToolState::fillHidesWidthChanged})
        connect(&tools, changed, this, &EditorToolbar::compose);
    connect(&capture, &ToolbarCaptureSource::changed, this, &EditorToolbar::followCapture);
    compose();
    followCapture();
}

void EditorToolbar::add(ToolbarMember member, QWidget *widget)
{
    // Each member may be added once: emplace keeps the first widget, and a second would still
    // enter the layout but be out of reach of compose.
    members.emplace(member, widget);
    layout()->addWidget(widget);
    static_cast<QHBoxLayout *>(layout())->setAlignment(widget, Qt::AlignVCenter);
}

QWidget *EditorToolbar::member(ToolbarMember member) const
{
    const auto found = members.find(member);
    return found == members.end() ? nullptr : found->second;
}

std::vector<ToolbarSlot> EditorToolbar::shownMembers() const
{
    std::vector<ToolbarSlot> shown;
    for (const auto &[member, widget] : members) {
        // isHidden reads the widget's own flag, so the answer also holds before the window is
        // shown, when isVisible would be false throughout.
        if (widget->isHidden())
            continue;
        const auto *rule = qobject_cast<const StripRule *>(widget);
        shown.push_back({member, rule && rule->wellAfter()});
    }
    return shown;
}

void EditorToolbar::compose()
{
    // The composition is worked out afresh from the tool state, so the result does not depend on
    // what was shown before.
    const std::vector<ToolbarSlot> composition =
        ToolbarComposition::members(tools.isCropping(), tools.styleKind(), tools.fillable(), tools.showsStrokeWidth());
    for (const auto &[member, widget] : members) {
        const auto placed = std::find_if(composition.begin(), composition.end(),
                                         [member = member](const ToolbarSlot &slot) { return slot.member == member; });
        // Only this rule's spacing varies with the composition; the other two keep the value given
        // at construction.
        if (placed != composition.end() && member == ToolbarMember::StyleRule)
            styleRule->setWellAfter(placed->wellAfter);
        widget->setHidden(placed == composition.end());
    }
}

void EditorToolbar::followCapture()
{
    // The width row and the text size field get the same point scale, so both change together when
    // a new capture arrives.
    crop->setDisabled(capture.cropDisabled());
    strokeWidth->setPointScale(capture.pointScale());
    textSize->setPointScale(capture.pointScale());
}
