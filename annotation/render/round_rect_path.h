// A rounded rectangle as a Cairo path, for the redaction box, blocks and round elements.
#pragma once

#include <cairo.h>

namespace vantle::annotation {

// Adds the rectangle [left, right) × [top, bottom) with corners of `radius` (cut to half the shorter side)
// to the current path as one closed sub-path.
void append_round_rect(cairo_t* cr, double left, double top, double right, double bottom, double radius);

}  // namespace vantle::annotation
