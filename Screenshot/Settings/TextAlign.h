// Alignment of text boxes; the raw values are the engine's alignment numbers.
#pragma once

#include <QtGlobal>
#include <array>

enum class TextAlign : qint32 { Left = 0, Center = 1, Right = 2 };

inline constexpr std::array<TextAlign, 3> allTextAligns{TextAlign::Left, TextAlign::Center, TextAlign::Right};
