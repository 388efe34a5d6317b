// Paths of the stroked and filled kinds. An arrow's shaft and head become one path whose parts turn
// the same way, so the non-zero fill covers their overlap exactly once: a translucent arrow shows
// no darker band where the shaft runs into the head.
#include "annotation/render/shape_ink.h"

#include <cmath>
#include <numbers>
#include <span>

#include "annotation/render/arrow_geometry.h"

namespace vantle::annotation {
namespace {

// Joins sharper than about 29 degrees are cut to a bevel, since the miter length ratio is 1 /
// sin(angle / 2). This affects outlined rectangles, not pen strokes, whose joins are round.
constexpr double kMiterLimit = 4.0;
// Bézier handle length of a quarter ellipse.
constexpr double kKappa = 0.5522847498307936;

bool finite_all(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// One bad number refuses the whole shape before any of its path is appended. The stroke width
// counts even for filled shapes, which do not use it.
bool shape_is_finite(const Shape& shape) {
  if (!std::isfinite(shape.stroke_width)) return false;
  return shape.kind.visit([](const auto& kind) {
    using Kind = std::decay_t<decltype(kind)>;
    if constexpr (std::is_same_v<Kind, ArrowShape>) {
      return finite_all({kind.x1, kind.y1, kind.x2, kind.y2});
    } else if constexpr (std::is_same_v<Kind, FreehandShape>) {
      // An empty list passes this test; append_shape_ink turns it away later.
      for (const Point& p : kind.points) {
        if (!finite_all({p.x, p.y})) return false;
      }
      return true;
    } else if constexpr (std::is_same_v<Kind, TextShape>) {
      return finite_all({kind.x, kind.y});
    } else {
      // Every kind not named above must have x, y, w and h, or this does not compile.
      return finite_all({kind.x, kind.y, kind.w, kind.h});
    }
  });
}

// The ellipse inscribed in the box as four cubic quarters; unlike a scaled arc this stays valid for
// a box of zero width or height.
void append_ellipse(cairo_t* cr, float x, float y, float w, float h) {
  // A box 10 by 6 at the origin has its centre at (5, 3), radii 5 and 3, and handles of about 2.76
  // and 1.66.
  const double rx = w / 2.0, ry = h / 2.0;
  const double cx = x + rx, cy = y + ry;
  const double kx = rx * kKappa, ky = ry * kKappa;
  cairo_move_to(cr, cx + rx, cy);
  cairo_curve_to(cr, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  cairo_curve_to(cr, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  cairo_curve_to(cr, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  cairo_close_path(cr);
}

// Twice the signed area, positive when the polygon turns the way cairo_arc does.
double turning(std::span<const Point> polygon) {
  // The shoelace sum: (0, 0), (1, 0), (1, 1) gives 0 + 1 + 0 = 1, twice the area of one half. The
  // products are taken in double because they can be large and nearly cancel.
  double sum = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    // The modulo pairs the last point with the first, which closes the polygon.
    const Point& b = polygon[(i + 1) % polygon.size()];
    sum += double{a.x} * b.y - double{b.x} * a.y;
  }
  return sum;
}

// Turns the way append_capsule does (against cairo_arc), so that overlaps add up under non-zero.
void append_polygon_against_arc(cairo_t* cr, std::span<const Point> polygon) {
  const bool reverse = turning(polygon) > 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    // Reading the list from its end flips the turn without copying it: three points are taken as
    // 2, 1, 0.
    const Point& p = polygon[reverse ? polygon.size() - 1 - i : i];
    if (i == 0) {
      cairo_move_to(cr, p.x, p.y);
    } else {
      cairo_line_to(cr, p.x, p.y);
    }
  }
  cairo_close_path(cr);
}

std::optional<InkStyle> append_arrow(cairo_t* cr, const ArrowShape& arrow, float stroke_width, uint8_t style) {
  const double width = usable_width(stroke_width);
  const std::optional<ArrowOutline> outline = arrow_outline(arrow, stroke_width, style);
  // Without an outline the arrow falls back to a plain line, which must be stroked; the usual path
  // below is filled instead, so callers have to follow the returned style.
  if (!outline) {
    cairo_move_to(cr, arrow.x1, arrow.y1);
    cairo_line_to(cr, arrow.x2, arrow.y2);
    return InkStyle{.stroke = true, .width = width};
  }
  // The radius is half the stroke width, so a filled shaft of width 6 is as thick as a line
  // stroked at 6.
  append_capsule(cr, outline->shaft_start, outline->shaft_end, width / 2.0);
  append_polygon_against_arc(cr, outline->head);
  return InkStyle{};
}

}  // namespace

// Negative, NaN and infinite widths become 0, with which a Cairo stroke draws nothing.
double usable_width(float stroke_width) {
  return std::isfinite(stroke_width) && stroke_width > 0 ? stroke_width : 0.0;
}

void append_capsule(cairo_t* cr, Point a, Point b, double radius) {
  double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
  const double length = std::hypot(dx, dy);
  if (length > 0) {
    dx /= length;
    dy /= length;
  } else {
    // Equal end points have no direction, and dividing by their length would give NaN. Any unit
    // vector serves, as the two half circles then form a full one.
    dx = 1;
    dy = 0;
  }
  const double along = std::atan2(dy, dx);
  const double quarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  // From (0, 0) to (10, 0) with radius 2, this arc runs from (10, 2) through (12, 0) to (10, -2).
  // The next runs from (0, -2) through (-2, 0) to (0, 2); Cairo adds the straight side between
  // them, and closing the path adds the other.
  cairo_arc_negative(cr, b.x, b.y, radius, along + quarter, along - quarter);
  cairo_arc_negative(cr, a.x, a.y, radius, along - quarter, along - 3 * quarter);
  cairo_close_path(cr);
}

InkStyle append_pen_stroke_ink(cairo_t* cr, const PenStrokePath& path, size_t point_count, double width) {
  // A single point has no length to stroke, so it becomes a filled disc as wide as the pen. A
  // count of 0 must be ruled out by the caller, as append_shape_ink does.
  if (point_count == 1) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, path.start.x, path.start.y, width / 2.0, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    return InkStyle{};
  }
  cairo_move_to(cr, path.start.x, path.start.y);
  for (const CubicSegment& s : path.segments) {
    cairo_curve_to(cr, s.control1.x, s.control1.y, s.control2.x, s.control2.y, s.end.x, s.end.y);
  }
  return InkStyle{.stroke = true, .width = width, .cap = CAIRO_LINE_CAP_ROUND, .join = CAIRO_LINE_JOIN_ROUND};
}

// Adds to the current path without clearing it or painting. The caller passes the returned style
// to apply_ink_style and paint_ink; an empty result means that nothing was appended.
std::optional<InkStyle> append_shape_ink(cairo_t* cr, const Shape& shape, uint8_t arrow_head_style) {
  if (!shape_is_finite(shape)) return std::nullopt;
  const double width = usable_width(shape.stroke_width);
  const InkStyle outline{.stroke = true, .width = width};
  const InkStyle fill{};
  if (const auto* rect = shape.kind.as<RectShape>()) {
    cairo_rectangle(cr, rect->x, rect->y, rect->w, rect->h);
    return rect->filled ? fill : outline;
  }
  if (const auto* ellipse = shape.kind.as<EllipseShape>()) {
    append_ellipse(cr, ellipse->x, ellipse->y, ellipse->w, ellipse->h);
    return ellipse->filled ? fill : outline;
  }
  if (const auto* arrow = shape.kind.as<ArrowShape>()) {
    return append_arrow(cr, *arrow, shape.stroke_width, arrow_head_style);
  }
  if (const auto* pen = shape.kind.as<FreehandShape>()) {
    if (pen->points.empty()) return std::nullopt;
    return append_pen_stroke_ink(cr, pen_stroke_path(pen->points), pen->points.size(), width);
  }
  // Text, redactions and highlights have no ink path.
  return std::nullopt;
}

void apply_ink_style(cairo_t* cr, const InkStyle& style) {
  // The winding rule is what makes the overlap of an arrow's shaft and head count as inside;
  // even-odd would leave a hole there.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, style.width);
  cairo_set_line_cap(cr, style.cap);
  cairo_set_line_join(cr, style.join);
  cairo_set_miter_limit(cr, kMiterLimit);
}

// With preserve the path stays for another painting; otherwise Cairo clears it.
void paint_ink(cairo_t* cr, const InkStyle& style, bool preserve) {
  if (style.stroke) {
    preserve ? cairo_stroke_preserve(cr) : cairo_stroke(cr);
  } else {
    preserve ? cairo_fill_preserve(cr) : cairo_fill(cr);
  }
}

}  // namespace vantle::annotation
