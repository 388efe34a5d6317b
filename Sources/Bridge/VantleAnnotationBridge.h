/* The engine's document interface: documents and everything built on them (tools and style, pointer
 * gestures, selection, crop, in-canvas text editing, scene JSON, export and previews), and the release
 * function for every buffer the interface hands out. Main thread only, apart from vantle_free.
 *
 * Colour words: "bytes" are four 8-bit values r, g, b, a; an RRGGBBAA word has red in the high byte; an
 * AARRGGBB word has alpha in the high byte and is handed to the renderer unchanged.
 * Text positions and lengths of the text functions are UTF-16 code units. */
#ifndef VANTLE_ANNOTATION_BRIDGE_H
#define VANTLE_ANNOTATION_BRIDGE_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "Sources/Bridge/VantleCursor.h"
#include "Sources/Bridge/VantleFiles.h"
#include "Sources/Bridge/VantleTool.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VantleDocHandle *VantleDoc;

/* A rectangle in image pixels. */
typedef struct VantleRect {
  float x;
  float y;
  float w;
  float h;
} VantleRect;

/* What the toolbar shows: the target shape's style when there is one, else the current tool's. */
typedef struct VantleStyleState {
  int32_t style_kind; /* 0 other, 1 text, 2 stroked, 3 highlight, 4 redaction */
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a;
  float stroke_width;
  float font_size;
  bool fill_applies;
  bool fill_setting;
  bool filled;
  bool arrow_head;
} VantleStyleState;

/* Completion of an export: called exactly once per export on the main thread, with the caller's context. When ok is
 * false, failure says why (VantleWriteFailureOther for a render or encode that failed); when true it is None. */
typedef void (*VantleExportCallback)(bool ok, VantleWriteFailure failure, void *context);

/* Releases a buffer returned by any interface function (PNG bytes, JSON, paths, file contents, pixels);
 * null is ignored. */
void vantle_free(void *pointer);

/* --- Documents ----------------------------------------------------------------------------------------- */

VantleDoc vantle_doc_create(float width_px, float height_px);
/* Null is ignored. Detach the document from a view renderer first. */
void vantle_doc_destroy(VantleDoc doc);
bool vantle_doc_undo(VantleDoc doc);
bool vantle_doc_redo(VantleDoc doc);
/* Moves with every change made through the history: drives autosave and unsaved-change checks. */
uint64_t vantle_doc_get_edit_revision(VantleDoc doc);
/* Moves whenever what the document shows may have changed; the canvas compares it before drawing. */
uint64_t vantle_doc_get_render_revision(VantleDoc doc);
/* A scale not above 0 is taken as 1. */
void vantle_doc_set_display_scale(VantleDoc doc, float scale);
void vantle_doc_set_visible_rect(VantleDoc doc, float x, float y, float w, float h);
/* Debug aids. */
void vantle_doc_add_sample_shape(VantleDoc doc);
bool vantle_doc_toggle_text_analysis_overlay(VantleDoc doc);

/* --- Render options ------------------------------------------------------------------------------------ */

void vantle_doc_set_arrow_head_style(VantleDoc doc, uint32_t style); /* 0 to 2 */
void vantle_doc_set_text_outline_mode(VantleDoc doc, uint32_t mode); /* 0 adaptive, 1 always, 2 off */
void vantle_doc_set_shape_shadow_mode(VantleDoc doc, uint32_t mode); /* 0 adaptive, 1 always, 2 off */
void vantle_doc_set_margin_fill(VantleDoc doc, uint32_t aarrggbb);   /* alpha 0: no margin fill */

/* --- Tool and style ------------------------------------------------------------------------------------ */

void vantle_doc_set_tool(VantleDoc doc, VantleTool tool);
VantleTool vantle_doc_get_tool(VantleDoc doc);

void vantle_doc_set_tool_color(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void vantle_doc_set_text_color(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void vantle_doc_set_shape_color(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void vantle_doc_set_all_colors(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void vantle_doc_begin_recolor_run(VantleDoc doc);
void vantle_doc_end_recolor_run(VantleDoc doc);
/* Writes only the out-parameters that are given. */
void vantle_doc_get_color(VantleDoc doc, uint8_t *r, uint8_t *g, uint8_t *b, uint8_t *a);
void vantle_doc_get_style_state(VantleDoc doc, VantleStyleState *out);
/* Copies at most cap - 1 bytes and a NUL; returns the bytes copied. */
size_t vantle_doc_get_font_family(VantleDoc doc, char *buf, size_t cap);

/* The tool style itself, never the selection's; colours as RRGGBBAA. Out-parameters are optional. */
void vantle_doc_get_default_style(VantleDoc doc, uint32_t *shape_rgba, uint32_t *text_rgba, uint32_t *highlight_rgba,
                                  float *stroke_width, float *font_size);
void vantle_doc_set_default_style(VantleDoc doc, uint32_t shape_rgba, uint32_t text_rgba, uint32_t highlight_rgba,
                                  float stroke_width, float font_size);
/* font_family null keeps the current one. */
void vantle_doc_set_default_shape_style(VantleDoc doc, uint8_t r, uint8_t g, uint8_t b, uint8_t a, float stroke_width,
                                        const char *font_family, float font_size);

void vantle_doc_set_stroke_width(VantleDoc doc, float width);
void vantle_doc_set_filled(VantleDoc doc, bool filled);
bool vantle_doc_get_default_filled(VantleDoc doc);
/* 1 box, anything else secure. */
void vantle_doc_set_redaction_style(VantleDoc doc, int32_t style);
int32_t vantle_doc_get_redaction_style(VantleDoc doc);
void vantle_doc_set_redaction_color(VantleDoc doc, uint32_t rgba);
uint32_t vantle_doc_get_redaction_color(VantleDoc doc);
void vantle_doc_get_default_redaction(VantleDoc doc, int32_t *style, uint32_t *rgba);
void vantle_doc_set_redaction_strength(VantleDoc doc, float strength);
/* 0 left, 1 center, 2 right; other values are ignored. */
void vantle_doc_set_text_align(VantleDoc doc, uint32_t align);
uint32_t vantle_doc_get_text_align(VantleDoc doc);
uint32_t vantle_doc_get_default_text_align(VantleDoc doc);
void vantle_doc_set_shadow(VantleDoc doc, bool on);
bool vantle_doc_can_shadow(VantleDoc doc);
bool vantle_doc_get_shadow(VantleDoc doc);
void vantle_doc_set_font_size(VantleDoc doc, float size);
/* Null or "" selects the default font. */
void vantle_doc_set_font_family(VantleDoc doc, const char *family);

/* --- Pointer, hover and selection (document coordinates; modifiers: 1 shift, 2 option, 4 command) ------ */

bool vantle_doc_pointer_down(VantleDoc doc, float x, float y, uint32_t modifiers);
void vantle_doc_pointer_dragged(VantleDoc doc, float x, float y, uint32_t modifiers);
void vantle_doc_pointer_up(VantleDoc doc, float x, float y, uint32_t modifiers);
void vantle_doc_cancel_gesture(VantleDoc doc);
void vantle_doc_cancel_interaction(VantleDoc doc);
bool vantle_doc_is_dragging(VantleDoc doc);
bool vantle_doc_handle_escape(VantleDoc doc);
void vantle_doc_delete_selection(VantleDoc doc);
void vantle_doc_duplicate_selection(VantleDoc doc);
void vantle_doc_nudge_selection(VantleDoc doc, float dx, float dy);
bool vantle_doc_has_selection(VantleDoc doc);
/* A new text box from text that is not all whitespace, as one undo step. keep_visible: the box is centred on
 * (x, y) and kept inside the canvas; otherwise its left edge is at x and its first line's middle at y. */
bool vantle_doc_paste_text(VantleDoc doc, const char *utf8, size_t length, float x, float y, bool keep_visible);
/* The selected text shape's UTF-8 text: copies at most capacity - 1 bytes and a NUL when buf is given, and
 * returns the full byte length (0 without a selected text shape). */
size_t vantle_doc_get_selected_text(VantleDoc doc, char *buf, size_t capacity);
uint64_t vantle_doc_select_at_point(VantleDoc doc, float x, float y);
void vantle_doc_bring_to_front(VantleDoc doc);
void vantle_doc_bring_forward(VantleDoc doc);
void vantle_doc_send_backward(VantleDoc doc);
void vantle_doc_send_to_back(VantleDoc doc);
bool vantle_doc_can_bring_forward(VantleDoc doc);
bool vantle_doc_can_send_backward(VantleDoc doc);
VantleCursor vantle_doc_hover(VantleDoc doc, float x, float y);
void vantle_doc_clear_hover(VantleDoc doc);

/* --- Crop mode ----------------------------------------------------------------------------------------- */

void vantle_doc_begin_crop(VantleDoc doc);
bool vantle_doc_apply_crop(VantleDoc doc);
void vantle_doc_cancel_crop(VantleDoc doc);
bool vantle_doc_is_cropping(VantleDoc doc);
/* The live rectangle in whole pixels; false, writing nothing, outside crop mode or before one is drawn. */
bool vantle_doc_get_crop_selection(VantleDoc doc, VantleRect *out);
/* Whether the document has a crop; the crop as stored is written to out when given. */
bool vantle_doc_get_crop(VantleDoc doc, VantleRect *out);

/* --- Text editing: everything but vantle_text_begin_at_point acts only while a text edit is open ------- */

bool vantle_text_is_editing(VantleDoc doc);
bool vantle_text_begin_at_point(VantleDoc doc, float x, float y);
bool vantle_text_contains_point(VantleDoc doc, float x, float y);
/* replace_location all ones: the marked text if any, else the selection. */
void vantle_text_insert(VantleDoc doc, const uint16_t *utf16, uint64_t length, uint64_t replace_location,
                        uint64_t replace_length);
void vantle_text_set_marked(VantleDoc doc, const uint16_t *utf16, uint64_t length, uint64_t selected_location,
                            uint64_t selected_length, uint64_t replace_location, uint64_t replace_length);
void vantle_text_unmark(VantleDoc doc);
/* unit: 0 left, 1 right, 2 line start, 3 line end, 4 up, 5 down, 6 text start, 7 text end, 8 word left,
 * 9 word right. */
void vantle_text_move_caret(VantleDoc doc, uint8_t unit, bool extend);
void vantle_text_delete_backward(VantleDoc doc);
void vantle_text_delete_forward(VantleDoc doc);
void vantle_text_delete_word_backward(VantleDoc doc);
void vantle_text_delete_word_forward(VantleDoc doc);
void vantle_text_select_all(VantleDoc doc);
void vantle_text_select_word_at_point(VantleDoc doc, float x, float y);
void vantle_text_select_line_at_point(VantleDoc doc, float x, float y);
void vantle_text_commit(VantleDoc doc);
void vantle_text_cancel(VantleDoc doc);
/* The range queries write zeros first, so the results are defined without an open edit. */
void vantle_text_get_selected_range(VantleDoc doc, uint64_t *out_location, uint64_t *out_length);
bool vantle_text_get_marked_range(VantleDoc doc, uint64_t *out_location, uint64_t *out_length);
uint64_t vantle_text_get_length(VantleDoc doc);
/* Copies min(count, length - location) units into out (room for count units), no terminator. */
uint64_t vantle_text_get_utf16(VantleDoc doc, uint64_t location, uint64_t count, uint16_t *out);
void vantle_text_get_caret_rect(VantleDoc doc, VantleRect *out);
void vantle_text_get_range_rect(VantleDoc doc, uint64_t location, uint64_t length, VantleRect *out);
uint64_t vantle_text_index_at_point(VantleDoc doc, float x, float y);
/* Seconds until the caret of the open text edit next turns on or off; -1 without a text edit. */
double vantle_text_time_to_next_blink(VantleDoc doc, double now);

/* --- Scene JSON, export and previews ------------------------------------------------------------------- */
/* base_bgra: the capture's full image, height_px rows of stride bytes, premultiplied BGRA; not kept. A document's
 * capture does not change while the document is open: calls on one document given the same address, size and
 * stride are taken to pass the same pixels, and what was learnt of them is used again. */

/* The canvas an export covers, in image pixels: the crop window grown to take in the annotations, never past
 * 32767 pixels a side; annotations reaching further are cut at its edge. */
void vantle_doc_get_export_bounds(VantleDoc doc, VantleRect *out);
/* Renders now, encodes and writes on the utility hook; the format follows the path's extension. A scale
 * between 0 and 1 reduces the size. */
void vantle_export_to_file(VantleDoc doc, const uint8_t *base_bgra, int32_t width_px, int32_t height_px,
                           int32_t stride, const char *path, float scale, int32_t quality, bool lossless,
                           VantleExportCallback completion, void *context);
/* The same file, but the call only takes the scene, crop, margin and drawing modes: the canvas is mapped on the
 * utility hook, rendered through the main-thread hook, then encoded and written on the utility hook. The document
 * may change or go once the call returns. Unlike other calls, base_bgra is read until the completion runs, so the
 * caller keeps it unchanged until then. */
void vantle_export_to_file_deferred(VantleDoc doc, const uint8_t *base_bgra, int32_t width_px, int32_t height_px,
                                    int32_t stride, const char *path, float scale, int32_t quality, bool lossless,
                                    VantleExportCallback completion, void *context);
void vantle_export_thumbnail(VantleDoc doc, const uint8_t *base_bgra, int32_t width_px, int32_t height_px,
                             int32_t stride, const char *path, float scale, VantleExportCallback completion,
                             void *context);
uint8_t *vantle_export_png_data(VantleDoc doc, const uint8_t *base_bgra, int32_t width_px, int32_t height_px,
                                int32_t stride, size_t *out_len);
/* An arrow in head style si (0 to 2) as PNG bytes, for the style menus; rgba is RRGGBBAA. */
uint8_t *vantle_export_arrow_head_preview(int32_t si, int32_t width_px, int32_t height_px, float stroke_px,
                                          uint32_t rgba, size_t *out_len);
char *vantle_doc_get_scene_json(VantleDoc doc);
/* One undo step; false leaves the document unchanged. Shapes of a kind the engine does not know are kept with
 * the loaded version and written back, in their places, by vantle_doc_get_scene_json of it and of every later
 * edit; undoing the load takes them away with it. */
bool vantle_doc_load_scene_json(VantleDoc doc, const char *json);

#ifdef __cplusplus
}
#endif

#endif
