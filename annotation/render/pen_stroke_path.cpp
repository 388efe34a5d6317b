// Catmull-Rom through the smoothed points, with the end points standing in for the missing
// neighbours so the curve starts and ends on the stroke's own ends.
#include "annotation/render/pen_stroke_path.h"

#include <cstddef>

namespace vantle::annotation {
namespace {

Point plus_sixth(Point base, Point from, Point to) {
  return {base.x + (to.x - from.x) / 6.0f, base.y + (to.y - from.y) / 6.0f};
}

Point minus_sixth(Point base, Point from, Point to) {
  return {base.x - (to.x - from.x) / 6.0f, base.y - (to.y - from.y) / 6.0f};
}

}  // namespace

PenStrokePath pen_stroke_path(const std::vector<Point>& points) {
  PenStrokePath path;
  if (points.empty()) return path;
  const std::vector<Point> p = smooth_points(points);
  const size_t n = p.size();
  path.start = p[0];
  path.segments.reserve(n - 1);
  for (size_t i = 1; i < n; ++i) {
    const Point before = p[i >= 2 ? i - 2 : 0];
    const Point after = p[i + 1 < n ? i + 1 : n - 1];
    path.segments.push_back({plus_sixth(p[i - 1], before, p[i]), minus_sixth(p[i], p[i - 1], after), p[i]});
  }
  return path;
}

}  // namespace vantle::annotation
