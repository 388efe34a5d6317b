// Corners are quarter arcs; a radius of 0 gives the plain rectangle.
#include "annotation/render/round_rect_path.h"

#include <algorithm>
#include <cmath>

namespace vantle::annotation {

void append_round_rect(cairo_t* cr, double left, double top, double right, double bottom, double radius) {
  const double half = std::min(right - left, bottom - top) / 2;
  // Cutting to half the shorter side keeps neighbouring arcs apart: a box 10 by 4 with radius 5
  // gets 2, so its short ends become half circles.
  const double r = std::min(radius, half);
  // The negated tests also send a NaN radius or size to the plain rectangle.
  if (!(r > 0) || !(half > 0)) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    return;
  }
  const double quarter = M_PI / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - r, top + r, r, -quarter, 0);
  cairo_arc(cr, right - r, bottom - r, r, 0, quarter);
  cairo_arc(cr, left + r, bottom - r, r, quarter, 2 * quarter);
  cairo_arc(cr, left + r, top + r, r, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

}  // namespace vantle::annotation
