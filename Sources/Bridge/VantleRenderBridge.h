/* The live view's renderer behind an opaque handle: the canvas uploads the capture, attaches the document
 * to draw and asks for one frame at a time into a BGRA buffer it then presents. Main thread only; every
 * function here ignores a null renderer. */
#ifndef VANTLE_RENDER_BRIDGE_H
#define VANTLE_RENDER_BRIDGE_H

#include <stdbool.h>
#include <stdint.h>

#include "Sources/Bridge/VantleAnnotationBridge.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VantleRendererHandle *VantleRenderer;

/* The input of one frame. Colours are AARRGGBB words. The last four fields describe the drawable: premultiplied
 * BGRA rows of stride bytes (a multiple of 4, at least 4 × width), which the canvas presents afterwards. */
typedef struct VantleFrameState {
  float zoom;     /* drawable pixels per document pixel */
  float offset_x; /* drawable-pixel position of the document origin */
  float offset_y;
  double time; /* monotonic seconds: frame-rate meter and caret blink */
  uint8_t dark;
  uint32_t backdrop_top;
  uint32_t backdrop_bottom;
  uint32_t grid_minor_color;
  uint32_t grid_major_color;
  float grid_spacing;
  int32_t grid_major_every;
  uint8_t *pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
} VantleFrameState;

/* The capture's timings in milliseconds, for the debug overlay. */
typedef struct VantleCaptureTimings {
  double list_ms;
  double grab_ms;
  double copy_ms;
  double crop_ms;
} VantleCaptureTimings;

VantleRenderer vantle_render_create(void);
void vantle_render_destroy(VantleRenderer renderer);
/* Keeps a copy of the capture; false for bad arguments, keeping the previous image. */
bool vantle_render_set_image(VantleRenderer renderer, const uint8_t *bgra, int32_t width, int32_t height,
                             int32_t stride);
/* Draws the caller's pixels where they are, without a copy: they must stay alive and unchanged until another
 * image is set or shown, or the renderer is destroyed. Pixels and stride must be 4-byte aligned; false for bad
 * arguments, keeping the previous image. */
bool vantle_render_show_image(VantleRenderer renderer, const uint8_t *bgra, int32_t width, int32_t height,
                              int32_t stride);
/* Null clears them. */
void vantle_render_set_capture_timings(VantleRenderer renderer, const VantleCaptureTimings *timings);
void vantle_render_set_debug_overlay(VantleRenderer renderer, bool on);
bool vantle_render_get_debug_overlay(VantleRenderer renderer);
/* The renderer draws the document in every frame until another is attached; a null document detaches. */
void vantle_doc_attach_renderer(VantleDoc doc, VantleRenderer renderer);
/* Draws one frame into the state's drawable; nothing happens for a null renderer or drawable. */
void vantle_render_draw_frame(VantleRenderer renderer, const VantleFrameState *state);
/* Draws one frame like vantle_render_draw_frame but changes only the pixels inside the rectangle (drawable
 * pixels, cut to the drawable), which come out exactly as a whole frame would draw them; the rest of the
 * drawable is left as it is. */
void vantle_render_draw_frame_area(VantleRenderer renderer, const VantleFrameState *state, int32_t x, int32_t y,
                                   int32_t width, int32_t height);
/* Where the last frame drawn changed the drawable, in its pixels: every pixel it changed lies in one of the
 * rectangles. Writes as many as fit and returns how many there are (0 for a null renderer or a frame that changed
 * nothing); when that is more than the capacity, all the frame was asked to draw may have changed. */
int32_t vantle_render_get_changed_rects(VantleRenderer renderer, VantleRect *rects, int32_t capacity);

/* Where the document's next frame would differ from the one the live view last drew of it. */
typedef enum VantleDamage {
  VantleDamageNone = 0,  /* nowhere */
  VantleDamageArea = 1,  /* within the area written out, in document pixels (the shapes' coordinates) */
  VantleDamageWhole = 2  /* anywhere: before a first frame, for a null document, or after a change whose reach is
                            not known (zoom, crop, drawing modes, margin, a text edit, a new stacking order) */
} VantleDamage;
/* The document's damage at this zoom (drawable pixels per document pixel) as a VantleDamage; the area is zero
 * unless the answer is VantleDamageArea. Changes outside the document (pan, drawable, backdrop, base image) are
 * the caller's to know. */
int32_t vantle_doc_get_frame_damage(VantleDoc doc, float zoom, VantleRect *area);

/* True while outlines and shadows hold quick results made during a drag; the canvas then draws one more
 * frame shortly, which replaces them with full analyses. */
bool vantle_render_has_provisional_results(void);

#ifdef __cplusplus
}
#endif

#endif
