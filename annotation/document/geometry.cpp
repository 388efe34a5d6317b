// Point geometry shared by hit testing (segments of arrows and pen strokes) and pen drawing.
#include "annotation/document/geometry.h"

#include <algorithm>
#include <cmath>

namespace vantle::annotation {

void Extent::add(const Rect& rect) {
  // Sorting the two edges turns a negative size into the span it covers: x 10 with w -4 gives 6 to
  // 10.
  const float x0 = std::min(rect.x, rect.right());
  const float x1 = std::max(rect.x, rect.right());
  const float y0 = std::min(rect.y, rect.bottom());
  const float y1 = std::max(rect.y, rect.bottom());
  // The edges are tested rather than the size, so a finite origin and size whose sum overflows is
  // dropped too.
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) {
    return;
  }
  // The first rectangle replaces the zero bounds; merging with them would pull the origin into the
  // union.
  if (empty_) {
    min_x_ = x0, min_y_ = y0, max_x_ = x1, max_y_ = y1;
    empty_ = false;
    return;
  }
  min_x_ = std::min(min_x_, x0);
  min_y_ = std::min(min_y_, y0);
  max_x_ = std::max(max_x_, x1);
  max_y_ = std::max(max_y_, y1);
}

Rect Extent::rect() const {
  if (empty_) {
    return {};
  }
  return {min_x_, min_y_, max_x_ - min_x_, max_y_ - min_y_};
}

float distance_to_segment(Point p, Point a, Point b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length_squared = dx * dx + dy * dy;
  if (length_squared < 1e-12f) {
    return std::hypot(p.x - a.x, p.y - a.y);
  }
  // The foot of the perpendicular, clamped to the segment: for a (0, 0), b (10, 0) and p (13, 4),
  // t is 1.3, cut to 1, and the distance is 5.
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::vector<Point> smooth_points(const std::vector<Point>& points) {
  std::vector<Point> smoothed = points;
  if (points.size() < 3) {
    return smoothed;
  }
  std::vector<Point> before;
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass reads a copy, so a point averages its neighbours as the last pass left them.
    before = smoothed;
    for (size_t i = 1; i + 1 < before.size(); ++i) {
      smoothed[i].x = 0.25f * before[i - 1].x + 0.5f * before[i].x + 0.25f * before[i + 1].x;
      smoothed[i].y = 0.25f * before[i - 1].y + 0.5f * before[i].y + 0.25f * before[i + 1].y;
    }
  }
  return smoothed;
}

}  // namespace vantle::annotation
