// How the live view draws a document: its editing state (selection, hover, the open text edit with its
// blinking caret, crop overlay, guides, angle label, margin) turned into render options each frame.
#pragma once

#include <cairo.h>

#include "annotation/render/view_frame.h"

namespace vantle::bridge {

// The view renderer's draw callback; context is the document.
void live_draw_callback(cairo_t* canvas, cairo_surface_t* base_image, const annotation::ViewFrameParams& params,
                        void* context);

// The view renderer's split callback: where the frame about to be drawn splits the scene; context is the document.
annotation::SceneSplit live_split_callback(const annotation::ViewFrameParams& params, void* context);

}  // namespace vantle::bridge
