// How the view samples the base image: nearest-neighbour when zoomed in far, so pixels stay sharp,
// smooth below; a band between the two thresholds keeps the choice steady while zooming.
#pragma once

namespace vantle::annotation {

inline constexpr float kNearestSamplingFromZoom = 4.0f;
inline constexpr float kSmoothSamplingBelowZoom = 3.6f;

// The nearest-sampling flag after a frame at zoom, given the flag before it.
bool next_nearest_sampling(bool nearest, float zoom);

}  // namespace vantle::annotation
