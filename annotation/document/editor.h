// The editing controller behind one document: current tool and style, selection and hover, the
// view's zoom, the running gesture, the open text edit and crop mode. It turns user actions into
// changes of the document's history, one undo step per action.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "annotation/document/crop_state.h"
#include "annotation/document/geometry.h"
#include "annotation/document/history.h"
#include "annotation/document/hit_test.h"
#include "annotation/document/pointer_gesture.h"
#include "annotation/document/shape.h"
#include "annotation/document/snapping.h"
#include "annotation/document/text_edit_state.h"
#include "annotation/document/tool_style.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

// The angle readout beside an arrow end dragged with shift.
struct AngleLabel {
  Point position;       // the end of the line being dragged
  int32_t degrees = 0;  // whole degrees, 0 to 359
  friend bool operator==(const AngleLabel&, const AngleLabel&) = default;
};

class Editor {
 public:
  Editor(History& history, TextMeasureFn measure, void* measure_context);

  History& history() { return history_; }
  const History& history() const { return history_; }

  // --- Tool, style and view -------------------------------------------------------------

  uint8_t tool() const { return tool_; }
  // Ends a text edit keeping its text, clears the guides and angle label, leaves crop mode or
  // drops a running gesture (reverting it), then switches the tool.
  void set_tool(uint8_t tool);

  const ToolStyle& tool_style() const { return style_; }
  void set_tool_style(const ToolStyle& style);

  float zoom() const { return zoom_; }
  // At least 0.01; a value that is not a finite number is ignored.
  void set_zoom(float zoom);
  float display_scale() const { return display_scale_; }
  // At least 1; a value that is not a finite number is ignored.
  void set_backing_scale(float scale);

  float image_width() const { return image_width_; }
  float image_height() const { return image_height_; }
  void set_image_size(float width, float height);
  // The part of the image the view shows; kept only with a finite, non-empty size.
  const std::optional<Rect>& visible_rect() const { return visible_rect_; }
  void set_visible_rect(const Rect& rect);

  void set_ink_hit_callback(InkHitFn ink_hit, void* context);
  // Both text callbacks, for hit tests and layouts.
  TextCallbacks text_callbacks() const;
  TextMeasureFn measure() const { return measure_; }
  void* measure_context() const { return measure_context_; }

  float redaction_strength() const { return redaction_strength_; }
  // At least 1; a value that is not a finite number is ignored.
  void set_redaction_strength(float strength);
  // The seed of a new redaction region: never 0, which means no seed in a scene file.
  uint64_t next_redaction_seed();
  // Restarts the seed sequence from a known state, for reproducible sessions; 0 reseeds from
  // the system's random source on the next draw.
  void set_seed_state(uint64_t state) { seed_state_ = state; }

  // Distances on screen, in image pixels at the current zoom.
  float handle_tolerance() const { return display_scale_ * 10 / zoom_; }
  float hit_tolerance() const { return 10 / zoom_; }
  float drag_threshold() const { return 3 / zoom_; }
  float snap_tolerance() const { return 8 / zoom_; }

  // --- Selection and hover ----------------------------------------------------------------

  uint64_t selected_id() const { return selected_id_; }
  void set_selected_id(uint64_t id) { selected_id_ = id; }
  uint64_t hovered_id() const { return hovered_id_; }
  // Drops a selected or hovered id whose shape is no longer in the current snapshot.
  void forget_stale_ids();

  // The shape style edits apply to: the open text edit's, else in crop mode the text shape
  // edited there, else the selection. 0 when none.
  uint64_t target_shape_id() const;
  // The target in the current snapshot, null when it no longer exists.
  const Shape* target_shape() const;

  // --- Style of the selection -------------------------------------------------------------
  // Each setter stores the value in the tool style, then restyles the target shape when the
  // value applies to it: as one undo step, or inside the open text edit.

  // Into the colour slot of the current tool.
  void set_color(RgbaColor color);
  void set_text_color(RgbaColor color);
  void set_shape_color(RgbaColor color);
  void set_all_colors(RgbaColor color);
  void set_stroke_width(float width);
  void set_filled(bool filled);
  void set_redaction_style(RedactionStyle style);
  // Always opaque.
  void set_redaction_color(RgbaColor color);
  void set_shadow(bool shadow);
  // Scales a text box's fixed width and height with the size.
  void set_font_size(float size);
  void set_font_family(const std::string& family);
  void set_text_align(TextAlignment align);

  RgbaColor current_color() const;
  float current_stroke_width() const;
  float current_font_size() const;
  std::string current_font_family() const;
  TextAlignment text_align() const;
  RedactionStyle redaction_style() const;
  RgbaColor redaction_color() const;
  bool filled() const;
  bool fill_applicable() const;
  bool fill_active() const;
  bool shows_arrow_head() const;
  bool shadow_applicable() const;
  bool shadow() const;
  // Which style controls apply: 0 none, 1 text, 2 stroked shape, 3 highlight, 4 redaction.
  uint8_t style_kind() const;

  // Colour changes between these two merge into one undo step per shape (a colour panel's
  // continuous updates).
  void begin_recolor_run();
  void end_recolor_run();

  // --- Text edit --------------------------------------------------------------------------

  TextEditState* text_edit() { return text_edit_ ? &*text_edit_ : nullptr; }
  const TextEditState* text_edit() const { return text_edit_ ? &*text_edit_ : nullptr; }
  bool text_edit_created() const { return text_edit_created_; }
  // Opens a text edit on an existing text shape in a history edit of its own and brings the
  // shape to the front.
  void start_text_edit(uint64_t id);
  // Opens a text edit on a text shape just created inside the history edit that is still open;
  // blank text then takes the whole edit back.
  void start_created_text_edit(uint64_t id);
  // Keeps the text; blank text removes the box (leaving no step when the edit created it).
  void end_text_edit();
  // Takes back everything done in the text edit, a box it created included.
  void cancel_text_edit();

  // --- Gesture and crop state -------------------------------------------------------------

  const std::optional<PointerGesture>& gesture() const { return gesture_; }
  // Forgets the gesture, taking back the history edit it holds.
  void drop_gesture();
  const std::optional<CropState>& crop_state() const { return crop_state_; }
  bool in_crop_mode() const { return crop_state_.has_value(); }
  // Leaves crop mode; the committed crop is untouched.
  void cancel_crop();
  const std::vector<SnapGuide>& guides() const { return guides_; }
  const std::optional<AngleLabel>& angle_label() const { return angle_label_; }

  // A pointer position to act on: a non-finite one stands for the last finite position seen,
  // so no NaN or infinity ever reaches a shape.
  Point finite_pointer(float x, float y);

  // --- Pointer gestures (pointer_gesture.cpp) ---------------------------------------------
  // Modifiers are the kModifier* bits of pointer_modifiers.h.

  // False only when the select tool pressed on empty canvas.
  bool pointer_down(float x, float y, uint32_t modifiers);
  void pointer_dragged(float x, float y, uint32_t modifiers);
  void pointer_up(float x, float y, uint32_t modifiers);
  // A crop drag in crop mode; otherwise a gesture that is drawing, moving or resizing.
  bool is_dragging() const;
  // Leaves crop mode, else cancels the text edit, else drops the gesture; the tool stays.
  void cancel_gesture();
  // Applies the pointer to the shape being drawn; final at pointer-up (no guides then).
  void grow_new_shape(float x, float y, uint32_t modifiers, bool final);
  // The width of a text box that was clicked rather than dragged out.
  float default_text_box_width(float text_x, float font_size) const;

  // --- Crop mode (crop_state.cpp) ---------------------------------------------------------

  // Bounds are the committed crop, else the whole image; an empty image leaves the mode off.
  void begin_crop();
  // Commits the live rectangle as one undo step and leaves the mode; true when the crop changed.
  bool apply_crop();
  // The live rectangle inside the bounds, in whole pixels; (0, 0, 0, 0) when there is none.
  Rect live_crop_rect() const;
  void crop_pointer_down(float x, float y);
  void crop_drag(float x, float y);
  void crop_pointer_up(float x, float y);

  // --- Hover and selection by point (editor_hover.cpp) ------------------------------------

  // The VantleCursor to show at the point; follows the pointer with the hovered shape.
  uint8_t hover(float x, float y);
  void clear_hover() { hovered_id_ = 0; }
  // For a context menu: the shape selected at the point, 0 (selection kept) when none.
  uint64_t select_at(float x, float y);
  // Opens a text edit on the top-most text box at the point with the caret there. A box the open
  // edit made and left blank is passed over (and dropped when another box is opened).
  bool begin_text_edit_at(float x, float y);

  // --- Commands (editor_commands.cpp) -----------------------------------------------------

  // Ends the text edit, else leaves crop mode, else drops the gesture, else deselects.
  bool escape();
  // Before a context menu: leaves crop mode, or takes back the running interaction, or
  // deselects.
  void abort_interaction();
  void delete_selection();
  void duplicate_selection();
  void nudge_selection(float dx, float dy);
  // Adds the text as a new box: centred on the point and kept inside the canvas, or with its
  // first line centred on the point's y. False for blank text or while something else runs.
  bool paste_text(const char* utf8, size_t length, bool centre, float x, float y);
  // Z-order within the selection's layer class, relative to the shapes it overlaps.
  bool bring_to_front();
  bool bring_forward();
  bool send_backward();
  bool send_to_back();
  bool can_bring_forward() const;
  bool can_send_backward() const;
  // The nearest shape above (below) the selection in its layer class that overlaps it; 0 none.
  uint64_t shape_above_overlapping() const;
  uint64_t shape_below_overlapping() const;
  bool undo();
  bool redo();

 private:
  // The target of the setters that leave an open text edit alone.
  uint64_t selection_target_id() const;
  const Shape* find(uint64_t id) const;
  // Changes one shape: inside the open history edit (a text edit's or a gesture's) when there
  // is one, else as one undo step.
  void change_shape(uint64_t id, const std::function<void(Shape&)>& change);
  void apply_color_to_target(RgbaColor color);
  void recolor_step(uint64_t id, RgbaColor color);
  void apply_text_style(const std::string* family, const float* size);
  void forget_text_edit_gesture();

  // Gestures, crop mode and commands.
  bool edited_box_under(Point point) const;
  void start_gesture(GestureKind kind, const Shape& shape, Point point, bool in_text_edit);
  bool press_in_text_edit(Point point, uint32_t modifiers);
  bool press_by_tool(Point point);
  void create_shape(Point point);
  void create_text_shape(Point point);
  void move_gesture_shape(Point point, uint32_t modifiers);
  void resize_gesture_shape(Point point, uint32_t modifiers);
  void drag_arrow_end_at_angle(Shape& live, Point point, uint32_t modifiers);
  void drag_handle_with_snapping(Shape& live, Point point, uint32_t modifiers);
  void snap_pen_stroke(Shape& live);
  void finish_create(const PointerGesture& gesture);
  void finish_resize(const PointerGesture& gesture);
  uint8_t crop_cursor(Point point) const;
  bool commands_allowed() const;
  // Before a new tool or crop mode: ends the text edit, clears the angle label and guides, and leaves
  // crop mode or else drops the gesture.
  void end_interaction();

  History& history_;
  uint8_t tool_ = 0;
  ToolStyle style_;
  std::optional<PointerGesture> gesture_;
  TextMeasureFn measure_;
  void* measure_context_;
  InkHitFn ink_hit_ = nullptr;
  void* ink_hit_context_ = nullptr;
  std::optional<TextEditState> text_edit_;
  bool text_edit_created_ = false;
  uint64_t selected_id_ = 0;
  uint64_t hovered_id_ = 0;
  float zoom_ = 1;
  float display_scale_ = 1;
  float redaction_strength_ = 16;
  uint64_t seed_state_ = 0;
  std::optional<AngleLabel> angle_label_;
  float image_width_ = 0;
  float image_height_ = 0;
  std::optional<Rect> visible_rect_;
  std::vector<SnapGuide> guides_;
  std::optional<CropState> crop_state_;
  bool recolor_run_ = false;
  uint64_t recolor_shape_id_ = 0;
  uint64_t recolor_revision_ = 0;
  Point last_finite_pointer_;
};

}  // namespace vantle::annotation
