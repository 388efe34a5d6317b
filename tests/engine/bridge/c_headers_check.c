/* Compiled as C: the interface headers must stay usable from a C compiler, not only from C++. */
#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleDispatch.h"
#include "Sources/Bridge/VantleFontMatch.h"
#include "Sources/Bridge/VantleImageUtilities.h"
#include "Sources/Bridge/VantleRecordStore.h"
#include "Sources/Bridge/VantleRenderBridge.h"
#include "Sources/Bridge/VantleWindowGrid.h"

/* Calls functions of the bridge headers from C, so a declaration that only C++ accepts breaks the
   build and a symbol without C linkage breaks the link. It goes through a record store, then a
   document with a thumbnail export, then a renderer, and sums results into the return value. */
int vantle_c_header_check(void);

/* The context is the address of an int, which becomes 1 only when the export succeeded with no
   failure reason, otherwise 0. */
static void vantle_c_export_done(bool ok, VantleWriteFailure failure, void *context) {
  *(int *)context = ok && failure == VantleWriteFailureNone ? 1 : 0;
}

int vantle_c_header_check(void) {
  char candidate[64];
  VantleRecordStore store = vantle_store_open("software.vantleworks.screenshot", 0, 0);
  bool found = false;
  if (store != NULL) {
    found = vantle_store_get_recovery_candidate(store, candidate, (int32_t)sizeof candidate);
    vantle_free(vantle_store_list_records_json(store));
    vantle_store_close(store);
  }

  VantleDoc doc = vantle_doc_create(64.0f, 48.0f);
  VantleStyleState style;
  VantleRect rect;
  VantleCursor cursor = VantleCursorArrow;
  VantleTool tool = VantleToolArrow;
  uint8_t pixel[4] = {0, 0, 0, 255};
  int exported = 0;
  VantleExportCallback done = vantle_c_export_done;
  /* With no hooks installed the export completes before its call returns, so the callback can
     write to a local variable. */
  vantle_set_dispatch_hooks(NULL, NULL);
  if (doc != NULL) {
    vantle_doc_set_tool(doc, tool);
    vantle_doc_get_style_state(doc, &style);
    vantle_doc_get_export_bounds(doc, &rect);
    cursor = vantle_doc_hover(doc, rect.x, rect.y);
    vantle_export_thumbnail(doc, pixel, 1, 1, 4, "/nonexistent/thumbnail.png", 1.0f, done, &exported);
  }

  VantleRenderer renderer = vantle_render_create();
  VantleCaptureTimings timings = {1.0, 2.0, 3.0, 4.0};
  VantleFrameState frame = {0};
  frame.zoom = 1.0f;
  /* A null renderer is accepted here and by the destroy call below, so neither needs the check
     that guards the drawing. */
  vantle_render_set_capture_timings(renderer, &timings);
  if (renderer != NULL) vantle_render_draw_frame(renderer, &frame);
  vantle_render_destroy(renderer);
  vantle_doc_destroy(doc);

  bool copied = vantle_image_copy_rect(pixel, 1, 1, 4, 0, 0, 1, 1, pixel, 4);
  return vantle_grid_columns(5) + vantle_grid_step_vertical(1, 5, 3, 1) + (found ? 1 : 0) + (int)cursor +
         exported + (copied ? 1 : 0) + (vantle_render_has_provisional_results() ? 1 : 0) + (int)style.style_kind;
}
