// Which members the editor's toolbar shows, in order, for what is being drawn or selected: always the tool row
// with the crop button; outside crop mode the colour group (unless redacting), the stroke-and-text group and
// the redaction group. A rule before a bordered well stands further off from it (wellAfter).
#pragma once

#include "ToolState.h"

#include <vector>

enum class ToolbarMember {
    ToolRow,
    ColorRule,
    ColorControl,
    StyleRule,
    FillToggle,
    StrokeWidth,
    Font,
    TextSize,
    TextAlign,
    RedactRule,
    RedactOptions,
};

struct ToolbarSlot {
    ToolbarMember member;
    bool wellAfter = false;

    friend bool operator==(const ToolbarSlot &, const ToolbarSlot &) = default;
};

class ToolbarComposition {
public:
    static std::vector<ToolbarSlot> members(bool isCropping, ToolState::StyleKind styleKind, bool fillable,
                                            bool showsStrokeWidth);
};
