// Alignment while dragging: the edge and centre lines of the other shapes and of the image,
// the best snap of a box, a point or a point held on a line, the guides to draw for it, and
// snapping a direction to whole multiples of an angle. Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

// One alignment line: x of a vertical line or y of a horizontal one, and the extent along the
// line of the thing that offers it.
struct SnapTarget {
  float position = 0;
  float start = 0;
  float end = 0;
};

struct SnapTargets {
  std::vector<SnapTarget> vertical;    // compared with x values
  std::vector<SnapTarget> horizontal;  // compared with y values
};

// One guide to draw: a vertical line at x = position (spanning y from start to end) or a
// horizontal one at y = position (spanning x).
struct SnapGuide {
  bool vertical = false;
  float position = 0;
  float start = 0;
  float end = 0;

  friend bool operator==(const SnapGuide&, const SnapGuide&) = default;
};

// The offset that puts the dragged geometry on the chosen lines (0 on an axis that did not
// snap) and at most two guides, the vertical one first.
struct SnapResult {
  float dx = 0;
  float dy = 0;
  std::vector<SnapGuide> guides;
};

// What a snap call compares against: the shapes (one left out by id, 0 for none), the measure
// callback for text frames, the canvas size (no canvas lines unless both are above 0) and how
// near a line must be.
struct SnapContext {
  std::span<const Shape> shapes;
  uint64_t excluded_id = 0;
  TextMeasureFn measure = nullptr;
  void* measure_context = nullptr;
  float canvas_width = 0;
  float canvas_height = 0;
  float threshold = 0;
};

SnapTargets collect_snap_targets(std::span<const Shape> shapes, uint64_t excluded_id,
                                 TextMeasureFn measure, void* context, float canvas_width,
                                 float canvas_height);

// Snaps the left, centre and right of the box (top, middle, bottom for y).
SnapResult snap_box(const SnapContext& context, const Rect& box);
SnapResult snap_point(const SnapContext& context, Point point);
// Moves b along the line through a and b onto the nearest alignment line; at most one guide.
SnapResult snap_point_on_line(const SnapContext& context, Point a, Point b);

struct AngleSnap {
  Point point;      // a plus the drag's length in the snapped direction
  int32_t degrees;  // the snapped direction in whole degrees, 0 to 359 (y grows downwards)
};

// The direction from a to b held to whole multiples of step degrees; none for a drag shorter
// than 1e-4, a step that is not a positive number, or a result out of float range.
std::optional<AngleSnap> snap_angle(Point a, Point b, float step_degrees);

}  // namespace vantle::annotation
