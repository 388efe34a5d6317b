// Which characters are emoji by default, so font fallback can prefer a colour font for them.
#pragma once

namespace vantle::annotation {

// True for characters shown as emoji without a variation selector: the emoji of the
// Supplementary Multilingual Plane (U+1F000 to U+1FAFF, modifiers and regional indicators
// included) and the Basic Multilingual Plane characters whose default presentation is emoji.
bool is_emoji_presentation(char32_t code_point);

}  // namespace vantle::annotation
