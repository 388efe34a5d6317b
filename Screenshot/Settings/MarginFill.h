// The colour of the space an export adds around the image when annotations reach past its edge.
#pragma once

#include "EnumRawValues.h"

enum class MarginFill { White, Black, Transparent, Custom };

template <>
struct EnumRawValues<MarginFill> {
    static constexpr std::array<std::pair<MarginFill, std::string_view>, 4> cases{{
        {MarginFill::White, "white"},
        {MarginFill::Black, "black"},
        {MarginFill::Transparent, "transparent"},
        {MarginFill::Custom, "custom"},
    }};
};
