// A dashed line with round caps, as one Cairo stroke draws it. Guides run across the whole view, and Cairo
// turns every dash and its caps into a polygon of its own, so a long line parallel to an axis whose dash period
// spans a whole number of device pixels is drawn from a tile instead: a few dashes are stroked once onto it, and
// the tile is laid along the line at whole pixels, where every stretch of the line holds the same dashes.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/document/geometry.h"

namespace vantle::annotation {

// Strokes the line from `from` to `to` (user space) in the straight 0xAARRGGBB colour with the context's
// operator and clip, `width` wide with round caps, dashed `on` and `off` long with the first dash starting at
// `from`. Leaves the context's path empty and its dash set to the pattern.
void stroke_dashed_line(cairo_t* cr, Point from, Point to, uint32_t argb, double width, double on, double off);

// How many tiles stroke_dashed_line lays along that line under the context's transformation; 0 when it strokes
// the line plainly.
int64_t dashed_line_tiles(cairo_t* cr, Point from, Point to, double width, double on, double off);

}  // namespace vantle::annotation
