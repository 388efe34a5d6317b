// Curves over the unit interval that the background analysis, the adaptive looks and the redaction
// textures share, so that every blend eases the same way.
#pragma once

#include <algorithm>

namespace vantle::annotation {

// The cubic ease 3x² − 2x³; callers keep x within [0, 1].
constexpr double smoothstep(double x) { return x * x * (3.0 - 2.0 * x); }

constexpr double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

}  // namespace vantle::annotation
