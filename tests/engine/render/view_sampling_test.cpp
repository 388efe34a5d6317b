// Zoom hysteresis of the view's image sampling.
#include "annotation/render/view_sampling.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

// Runs one sequence of zoom values through next_nearest_sampling and hands each answer back as the
// previous state for the next step. The rows therefore depend on their order: 3.8 gives smooth
// before 4 has been reached and nearest after it.
TEST(ViewSampling, nearestFromFourUntilZoomFallsToThreePointSix) {
  struct Step {
    float zoom;
    bool nearest;
    const char* why;
  } steps[] = {
      {3.0f, false, "starts smooth"},
      {3.8f, false, "inside the band keeps smooth"},
      {3.99f, false, "just below the upper threshold"},
      {4.0f, true, "reaching 4 switches to nearest"},
      {8.0f, true, "far zoom stays nearest"},
      {3.8f, true, "back inside the band keeps nearest"},
      {3.61f, true, "just above the lower threshold"},
      {3.6f, false, "falling to 3.6 switches to smooth"},
      {3.8f, false, "inside the band again keeps smooth"},
      {0.5f, false, "fitted zoom is smooth"},
  };
  bool nearest = false;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    // Starting each row from a fixed state would hide the hysteresis.
    nearest = next_nearest_sampling(nearest, step.zoom);
    EXPECT_EQ(nearest, step.nearest);
  }
}

}  // namespace
}  // namespace vantle::annotation
