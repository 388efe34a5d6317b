// The engine's caret units, as vantle_text_move_caret takes them.
#pragma once

#include <cstdint>

namespace CaretUnit {
constexpr uint8_t left = 0;
constexpr uint8_t right = 1;
constexpr uint8_t lineStart = 2;
constexpr uint8_t lineEnd = 3;
constexpr uint8_t up = 4;
constexpr uint8_t down = 5;
constexpr uint8_t textStart = 6;
constexpr uint8_t textEnd = 7;
constexpr uint8_t wordLeft = 8;
constexpr uint8_t wordRight = 9;
}
