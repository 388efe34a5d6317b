// The overlays drawn over the shapes: alignment guides, the hover and selection decorations with
// their handles, and the crop overlay. Every size is in points, turned into document pixels by the
// options' view factor, so overlays look the same at every zoom.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/document/snapping.h"
#include "annotation/render/render_options.h"

namespace vantle::annotation {

enum class DecorationMode : uint8_t { kHover, kSelected, kEditing };

// Each guide as a dashed dark line with a dashed light line over it.
void draw_guides(cairo_t* cr, std::span<const SnapGuide> guides, const RenderOptions& options);

// A dark frame 2.5 points wide with a light one 1.25 points wide over it. A dashed frame is drawn
// edge by edge so that the dashes start afresh at every corner.
void draw_box_frame(cairo_t* cr, const Rect& rect, uint8_t dark_alpha, uint8_t light_alpha, bool dashed,
                    const RenderOptions& options);

// Squares 8 points wide centred on the points, white with a thin dark outline; faint when hovered.
void draw_handle_squares(cairo_t* cr, std::span<const Point> centres, bool hovered, const RenderOptions& options);
// How far a handle's square reaches from its centre with its outline, in document pixels, before antialiasing.
float handle_reach(const RenderOptions& options);

// The decoration of a hovered, selected or edited shape: a halo around a pen stroke, a frame
// around text, highlights and redactions, then the shape's handles.
void draw_shape_selection(cairo_t* cr, const Shape& shape, DecorationMode mode, const RenderOptions& options);

// Dims everything inside bounds outside the live rectangle, frames the live rectangle and puts its
// eight handles on it. A live rectangle without width or height draws nothing.
void draw_crop_overlay(cairo_t* cr, const CropOverlay& overlay, const RenderOptions& options);

}  // namespace vantle::annotation
