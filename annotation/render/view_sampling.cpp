// Zoom hysteresis of the view's image sampling.
#include "annotation/render/view_sampling.h"

namespace vantle::annotation {

bool next_nearest_sampling(bool nearest, float zoom) {
  if (zoom >= kNearestSamplingFromZoom) return true;
  if (zoom <= kSmoothSamplingBelowZoom) return false;
  return nearest;
}

}  // namespace vantle::annotation
