// The one arrowhead style of every arrow of a capture; its position is the style number the engine takes.
#pragma once

#include "EnumRawValues.h"

enum class ArrowHeadStyle { Sharp, Stealth, StealthSharp };

template <>
struct EnumRawValues<ArrowHeadStyle> {
    static constexpr std::array<std::pair<ArrowHeadStyle, std::string_view>, 3> cases{{
        {ArrowHeadStyle::Sharp, "sharp"},
        {ArrowHeadStyle::Stealth, "stealth"},
        {ArrowHeadStyle::StealthSharp, "stealthSharp"},
    }};
};
