// The offscreen render of a document for exports, thumbnails, PNG data and previews, and the copy of PNG
// bytes into a buffer the caller releases with vantle_free.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExportGeometry.h"
#include "annotation/render/render_options.h"
#include "annotation/render/view_frame.h"

namespace vantle::bridge {

// What an offscreen draw callback draws: a snapshot with options, aligned to the crop window.
struct OffscreenScene {
  const annotation::Snapshot* snapshot = nullptr;
  annotation::RenderOptions options;
  annotation::Rect window;
};

// The draw callback of offscreen renders; context is an OffscreenScene.
void offscreen_draw_callback(cairo_t* canvas, cairo_surface_t* base_image, const annotation::ViewFrameParams& params,
                             void* context);

// The options of an export: nothing selected, no overlays, the document's drawing modes, no margin.
annotation::RenderOptions export_render_options(const VantleDocHandle& doc);

// Whether a canvas of this size can be rendered at all; checked before its buffer is allocated.
bool export_canvas_size_allowed(int32_t width, int32_t height);

// Gives the geometry the id of its base image's pixels: the document's kept id when the capture and window are those
// of its previous export, else a new one it keeps from now on.
void identify_export_source(VantleDocHandle& doc, const uint8_t* base_bgra, int32_t width, int32_t height,
                            int32_t stride, ExportGeometry& geometry);

// Renders the document over the geometry's base image into packed destination pixels of width × height.
bool render_document(const VantleDocHandle& doc, const ExportGeometry& geometry, float scale, int32_t width,
                     int32_t height, uint32_t background, uint8_t* destination);
// The same for a snapshot and options taken from a document earlier; the document itself is not needed.
bool render_snapshot(const annotation::Snapshot& snapshot, const annotation::RenderOptions& options,
                     const ExportGeometry& geometry, float scale, int32_t width, int32_t height, uint32_t background,
                     uint8_t* destination);

// The pixels as PNG bytes in a malloc'ed buffer with *out_len set; null (and *out_len 0) on failure.
uint8_t* png_copy(const uint8_t* pixels, int32_t width, int32_t height, size_t* out_len);

}  // namespace vantle::bridge
