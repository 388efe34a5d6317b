// Points and rectangles in document coordinates (image pixels, y down), and the two
// pieces of point geometry that hit testing and pen drawing share.
#pragma once

#include <vector>

namespace vantle::annotation {

struct Point {
  float x = 0;
  float y = 0;

  // Floats compare by value, so a NaN coordinate never equals anything.
  friend constexpr bool operator==(const Point&, const Point&) = default;
};

// Origin and size. Nothing here normalises a rectangle: a negative size stays as given.
struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  constexpr float right() const { return x + w; }
  constexpr float bottom() const { return y + h; }
  // Grown by m on every side (shrunk when m is negative).
  constexpr Rect grown(float m) const { return {x - m, y - m, w + 2 * m, h + 2 * m}; }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The union of rectangles as they are added. A rectangle with a negative size counts by the
// area it spans, and one with a non-finite coordinate adds nothing, so the union stays finite
// and covers what it must whatever a shape holds.
class Extent {
 public:
  void add(const Rect& rect);
  bool empty() const { return empty_; }
  // The union; (0, 0, 0, 0) while nothing was added.
  Rect rect() const;

 private:
  bool empty_ = true;
  float min_x_ = 0, min_y_ = 0, max_x_ = 0, max_y_ = 0;
};

// Distance from p to the segment a-b; a segment of (nearly) zero length measures to a.
float distance_to_segment(Point p, Point a, Point b);

// A pen stroke as it is drawn: two passes of 1/4, 1/2, 1/4 over the interior points,
// the end points kept. Fewer than three points come back unchanged.
std::vector<Point> smooth_points(const std::vector<Point>& points);

}  // namespace vantle::annotation
