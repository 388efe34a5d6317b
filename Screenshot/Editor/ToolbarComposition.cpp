// A pure function of four values, so every layout can be checked in one table.
#include "ToolbarComposition.h"

std::vector<ToolbarSlot> ToolbarComposition::members(bool isCropping, ToolState::StyleKind kind, bool fillable,
                                                     bool showsStrokeWidth)
{
    using Kind = ToolState::StyleKind;
    std::vector<ToolbarSlot> composition{{ToolbarMember::ToolRow}};
    if (isCropping)
        return composition;
    if (kind != Kind::Redaction) {
        composition.push_back({ToolbarMember::ColorRule, false});
        composition.push_back({ToolbarMember::ColorControl});
    }
    if (kind == Kind::Stroked || kind == Kind::Text || fillable) {
        // Without the fill toggle a bordered well follows the rule directly.
        composition.push_back({ToolbarMember::StyleRule, !fillable});
        if (fillable)
            composition.push_back({ToolbarMember::FillToggle});
        if (showsStrokeWidth)
            composition.push_back({ToolbarMember::StrokeWidth});
        if (kind == Kind::Text) {
            composition.push_back({ToolbarMember::Font});
            composition.push_back({ToolbarMember::TextSize});
            composition.push_back({ToolbarMember::TextAlign});
        }
    }
    if (kind == Kind::Redaction) {
        composition.push_back({ToolbarMember::RedactRule, true});
        composition.push_back({ToolbarMember::RedactOptions});
    }
    return composition;
}
