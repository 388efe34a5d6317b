// Outline and shadow of texts, and the shadow under shapes; its position is the mode number the engine takes.
#pragma once

#include "EnumRawValues.h"

enum class TextOutlineMode { Adaptive, Always, Off };

template <>
struct EnumRawValues<TextOutlineMode> {
    static constexpr std::array<std::pair<TextOutlineMode, std::string_view>, 3> cases{{
        {TextOutlineMode::Adaptive, "adaptive"},
        {TextOutlineMode::Always, "always"},
        {TextOutlineMode::Off, "off"},
    }};
};
