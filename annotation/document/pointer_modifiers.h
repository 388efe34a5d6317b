// The modifier keys held during a pointer event, as the bit set the canvas passes with it.
#pragma once

#include <cstdint>

namespace vantle::annotation {

inline constexpr uint32_t kModifierShift = 1;    // constrain: squares, 15° steps
inline constexpr uint32_t kModifierOption = 2;   // from or about the centre
inline constexpr uint32_t kModifierCommand = 4;  // no snapping

constexpr bool has_shift(uint32_t modifiers) { return (modifiers & kModifierShift) != 0; }
constexpr bool has_option(uint32_t modifiers) { return (modifiers & kModifierOption) != 0; }
constexpr bool has_command(uint32_t modifiers) { return (modifiers & kModifierCommand) != 0; }

}  // namespace vantle::annotation
