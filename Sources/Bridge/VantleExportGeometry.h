// Where an export's pixels come from and how large its canvas is: the crop window cut from the capture,
// grown to take in annotations that reach past it. The live view uses the same window, so annotations
// always land on the pixels they were drawn over.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "annotation/document/geometry.h"
#include "annotation/document/snapshot.h"

namespace vantle::bridge {

// Room kept around annotations that reach past the crop window.
inline constexpr float kExportMargin = 10;

// The crop of the snapshot in whole pixels inside a width × height image (the whole image without a crop).
// A crop wholly outside the image gives a window of width or height 0.
annotation::Rect clamped_crop_window(const annotation::Snapshot& snapshot, int32_t width, int32_t height);

// Shifts a canvas in document pixels so that the scene renderer, which puts the snapshot's stored crop origin
// at the canvas origin, puts the window's origin there instead: a fractional or out-of-image crop read from a
// file then cannot move annotations away from their pixels.
void align_scene_to_window(cairo_t* canvas, const annotation::Snapshot& snapshot, const annotation::Rect& window);
// The document point that an aligned scene puts at the canvas origin: the window's corner when the snapshot has a
// crop, else the document's.
annotation::Point aligned_scene_origin(const annotation::Snapshot& snapshot, const annotation::Rect& window);

struct ExportGeometry {
  const uint8_t* src = nullptr;
  int32_t src_width = 0;
  int32_t src_height = 0;
  int32_t src_stride = 0;
  int32_t canvas_width = 0;
  int32_t canvas_height = 0;
  int32_t offset_x = 0;
  int32_t offset_y = 0;
  annotation::Rect window;        // the crop window the base image was cut from
  uint64_t src_id = 0;            // the id the renderer knows src's pixels by; 0: none kept
  std::vector<uint8_t> cropped;   // the window's pixels when the snapshot has a crop
};

ExportGeometry compute_export_geometry(const annotation::Snapshot& snapshot, const uint8_t* base_bgra,
                                       int32_t width, int32_t height, int32_t stride);

// The export canvas around the window, in image pixels: grown to take in the annotations, but never past the
// largest side an export can make (a canvas that large could not be made at all, and the whole export would
// fail); what lies further out is cut at its edge. The window itself when it is empty.
annotation::Rect export_canvas_bounds(const annotation::Snapshot& snapshot, const annotation::Rect& window);

}  // namespace vantle::bridge
