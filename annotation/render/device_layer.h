// A small ARGB layer over the device pixels that ink and its blur can reach near the clip: drop
// shadows and the text legibility passes draw into one, filter it there and composite it once.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/render/cairo_handles.h"

namespace vantle::annotation {

// A box in device space.
struct DeviceBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A layer placed at (x, y) in device pixels; no surface when it could not be made.
struct DeviceLayer {
  int32_t x = 0, y = 0, width = 0, height = 0;
  CairoSurface surface;
};

// The user-space box (x0, y0)-(x1, y1) mapped to device space and boxed again.
DeviceBox device_box(cairo_t* cr, double x0, double y0, double x1, double y1);

// How much the current matrix scales areas, as a length factor (for blur radii).
double device_scale(cairo_t* cr);

// The device rectangle the ink, moved by (dx, dy) and blurred by sigma (all device units), can
// reach near the clip; no surface when that is empty or past the raster limit.
DeviceLayer make_device_layer(cairo_t* cr, const DeviceBox& ink, double dx, double dy, double sigma);

// A context on the layer that draws at the same device position as cr, with cr's antialiasing.
// The caller flushes the layer's surface once the context is gone.
CairoContext layer_context(cairo_t* cr, const DeviceLayer& layer);

// Paints the layer onto cr at its device position.
void composite_layer(cairo_t* cr, const DeviceLayer& layer);

}  // namespace vantle::annotation
