// Paints a path with its drop shadow in one operation: the ink is drawn into a small layer over
// the device pixels it and its shadow can reach, the layer is replaced by shadow plus ink, and the
// layer is composited once. Used by every shape that carries a drop shadow.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "annotation/render/adaptive_params.h"
#include "annotation/render/shape_ink.h"

namespace vantle::annotation {

// Paints the current path in argb (0xAARRGGBB) as style says, with the shadow when its colour has
// alpha, and clears the path. The shadow's offset and blur are in user units, so they scale with
// the canvas. When no layer can be made (a huge shadow), the ink is drawn without its shadow. A quick
// shadow (a moving shape's) with a wide blur is worked on cells of several pixels and laid down scaled.
void paint_ink_with_shadow(cairo_t* cr, const InkStyle& style, uint32_t argb, const ShadowParams& shadow);

}  // namespace vantle::annotation
