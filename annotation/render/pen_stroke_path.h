// The drawn form of a pen stroke: its points smoothed, then a uniform Catmull-Rom spline through
// them as cubic segments. The stroke, its shadow mask and its selection halo all follow this path.
#pragma once

#include <vector>

#include "annotation/document/geometry.h"

namespace vantle::annotation {

struct CubicSegment {
  Point control1;
  Point control2;
  Point end;
};

struct PenStrokePath {
  Point start;
  std::vector<CubicSegment> segments;  // empty for a one-point stroke
};

// Needs at least one point; an empty list gives a path at (0, 0) with no segments.
PenStrokePath pen_stroke_path(const std::vector<Point>& points);

}  // namespace vantle::annotation
