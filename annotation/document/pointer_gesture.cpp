// What the editor does when the pointer goes down, drags and comes up on the canvas: drawing a
// new shape, pressing, moving and resizing shapes with snapping, and selecting inside the text
// being edited. A gesture that changes the document holds one history edit, so a whole drag is
// one undo step and a click that creates nothing leaves none.
#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "Sources/Bridge/VantleTool.h"
#include "annotation/document/editor.h"
#include "annotation/document/editor_geometry.h"
#include "annotation/document/handles.h"
#include "annotation/document/pointer_modifiers.h"
#include "annotation/document/resize.h"
#include "annotation/document/shape_geometry.h"

namespace vantle::annotation {

namespace {

constexpr float kAngleStepDegrees = 15;
// The distance a pen must travel before the stroke takes another point.
constexpr float kPenPointSpacing = 2.5f;
// Room between a text box and its frame: 12 left and right, 6 above, 12 below.
constexpr float kTextFrameSide = 12;
// The bottom margin has no constant of its own: grow_new_shape uses the side margin for it.
constexpr float kTextFrameTop = 6;

float distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

Point offset(Point point, float dx, float dy) { return {point.x + dx, point.y + dy}; }

// The kinds whose whole geometry is one dragged rectangle. Text also has a box, but grow_new_shape
// insets it from the drag and so handles it apart.
bool is_box_kind(const ShapeKind& kind) {
  return kind.is<RectShape>() || kind.is<EllipseShape>() || kind.is<HighlightShape>() ||
         kind.is<BlurShape>();
}

// Writes a box into whichever box kind the payload holds.
void set_box(ShapeKind& kind, const Rect& box) {
  kind.visit([&box](auto& payload) {
    // Decided at compile time for each payload type, so a kind without a w field is left
    // untouched.
    if constexpr (requires { payload.w; }) {
      payload.x = box.x;
      payload.y = box.y;
      payload.w = box.w;
      payload.h = box.h;
    }
  });
}

// Puts back where the payload lay when the drag began, leaving its other fields (the text
// typed meanwhile) alone.
void restore_position(ShapeKind& live, const ShapeKind& start) {
  // The dereferences of start below are valid only when both hold the same kind.
  if (live.index() != start.index()) {
    return;
  }
  // The points are a pen stroke's whole position, so the full list is copied back.
  if (auto* pen = live.as<FreehandShape>()) {
    pen->points = start.as<FreehandShape>()->points;
  } else if (auto* arrow = live.as<ArrowShape>()) {
    const ArrowShape& from = *start.as<ArrowShape>();
    arrow->x1 = from.x1;
    arrow->y1 = from.y1;
    arrow->x2 = from.x2;
    arrow->y2 = from.y2;
  } else {
    live.visit([&start](auto& payload) {
      using Payload = std::remove_cvref_t<decltype(payload)>;
      if constexpr (requires { payload.x; }) {
        payload.x = start.as<Payload>()->x;
        payload.y = start.as<Payload>()->y;
      }
    });
  }
}

// The box a drag from s by d draws: a square with shift, centred on s with option.
Rect drawn_box(Point s, float dx, float dy, uint32_t modifiers) {
  // Shift takes the longer side for both axes and keeps each direction: from (10, 10), a drag of
  // (30, -20) becomes (30, -30) and gives the box (10, -20, 30, 30). With option as well, the box
  // is (-20, -20, 60, 60).
  if (has_shift(modifiers)) {
    const float side = std::max(std::fabs(dx), std::fabs(dy));
    dx = std::copysign(side, dx);
    dy = std::copysign(side, dy);
  }
  if (has_option(modifiers)) {
    return {s.x - std::fabs(dx), s.y - std::fabs(dy), 2 * std::fabs(dx), 2 * std::fabs(dy)};
  }
  return {std::min(s.x, s.x + dx), std::min(s.y, s.y + dy), std::fabs(dx), std::fabs(dy)};
}

}  // namespace

// ---- Pointer down ----

bool Editor::edited_box_under(Point point) const {
  const Shape* shape = text_edit_ ? find(text_edit_->shape_id()) : nullptr;
  if (!shape) {
    return false;
  }
  // The handles are asked separately because their pick squares reach past the frame they sit on.
  return handle_at(*shape, measure_, measure_context_, point, handle_tolerance()) != 0 ||
         within_bounds(*shape, text_callbacks(), point, hit_tolerance());
}

// The shape is copied as it stands at the press. Moves and resizes work from this copy at each
// event, so nothing accumulates over a drag. The caller sets the handle afterwards and opens the
// history edit if one is needed.
void Editor::start_gesture(GestureKind kind, const Shape& shape, Point point, bool in_text_edit) {
  PointerGesture gesture;
  gesture.kind = kind;
  gesture.shape_id = shape.id;
  gesture.press_point = point;
  gesture.in_text_edit = in_text_edit;
  gesture.start_shape = shape;
  gesture_ = std::move(gesture);
}

// Returns whether the press was used; only a press on nothing with no tool chosen returns false.
// The order sets the priority: crop, a running gesture, the text being edited, handles of the
// selected and then the hovered shape, the selected text's frame, other shapes, and last a new
// shape.
bool Editor::pointer_down(float x, float y, uint32_t modifiers) {
  const Point point = finite_pointer(x, y);
  // While cropping, only the text box being edited can take a press from the crop; a press
  // elsewhere closes that edit first.
  if (crop_state_ && !edited_box_under(point)) {
    end_text_edit();
    crop_pointer_down(point.x, point.y);
    return true;
  }
  // A second press during a gesture is swallowed, so the running gesture keeps its start data and
  // its open history edit.
  if (gesture_) {
    return true;
  }
  forget_stale_ids();
  bool text_edit_was_open = false;
  if (text_edit_) {
    if (press_in_text_edit(point, modifiers)) {
      return true;
    }
    // Closing the edit commits or drops its history edit, so whatever this press starts next gets
    // an undo step of its own.
    end_text_edit();
    text_edit_was_open = true;
  }
  const float tolerance = handle_tolerance();
  if (const Shape* selected = find(selected_id_)) {
    if (const uint8_t handle = handle_at(*selected, measure_, measure_context_, point, tolerance)) {
      // The shape is copied before begin_edit adds a snapshot. The edit stays open until
      // finish_resize commits it, and a click that changes nothing leaves no step.
      start_gesture(GestureKind::kResize, *selected, point, false);
      gesture_->handle = handle;
      history_.begin_edit();
      return true;
    }
  }
  // A shape both hovered and selected has just had its handles tested, so it is skipped here.
  const Shape* hovered = hovered_id_ != selected_id_ ? find(hovered_id_) : nullptr;
  if (hovered) {
    if (const uint8_t handle = handle_at(*hovered, measure_, measure_context_, point, tolerance)) {
      start_gesture(GestureKind::kResize, *hovered, point, false);
      gesture_->handle = handle;
      selected_id_ = hovered_id_;
      history_.begin_edit();
      return true;
    }
  }
  const Shape* selected = find(selected_id_);
  // A selected text can be grabbed anywhere in its bounds, including the gaps between letters that
  // the hit test in press_by_tool would miss.
  if (selected && selected->kind.is<TextShape>() &&
      within_bounds(*selected, text_callbacks(), point, hit_tolerance())) {
    start_gesture(GestureKind::kPress, *selected, point, false);
    return true;
  }
  // Without a measure callback text cannot be laid out, so the text tool uses up the press and
  // does nothing.
  if (tool_ == VantleToolText && !measure_) {
    return true;
  }
  if (press_by_tool(point)) {
    return true;
  }
  if (tool_ == VantleToolNone) {
    selected_id_ = 0;
    return false;
  }
  if (tool_ == VantleToolText) {
    if (text_edit_was_open) {
      // A click beside the box being edited only closes it.
      selected_id_ = 0;
    } else {
      create_text_shape(point);
    }
    return true;
  }
  create_shape(point);
  return true;
}

// A press on the box being edited: its handles resize it, its text places the caret, its frame
// moves it. False when the press lies elsewhere (or the box is gone).
bool Editor::press_in_text_edit(Point point, uint32_t modifiers) {
  // The order matters: the handles are tried before the frame they lie on, and the text area
  // before the rest of the frame. No branch opens a history edit, because the text edit already
  // holds one.
  const Shape* shape = find(text_edit_->shape_id());
  if (!shape) {
    return false;
  }
  if (const uint8_t handle =
          handle_at(*shape, measure_, measure_context_, point, handle_tolerance())) {
    start_gesture(GestureKind::kResize, *shape, point, true);
    gesture_->handle = handle;
    return true;
  }
  if (!within_bounds(*shape, text_callbacks(), point, hit_tolerance())) {
    return false;
  }
  const TextShape* text = shape->kind.as<TextShape>();
  if (text && contains(text_box(*text, measure_, measure_context_), point)) {
    // The caret is placed at the press, before the gesture starts, so that a drag extends the
    // selection from there.
    text_edit_->set_caret_at_point(has_shift(modifiers), point.x, point.y);
    start_gesture(GestureKind::kTextSelect, *shape, point, true);
    return true;
  }
  start_gesture(GestureKind::kPress, *shape, point, true);
  return true;
}

// A press on an existing shape grabs it, whatever the tool: drawing tools move shapes rather
// than draw over them.
bool Editor::press_by_tool(Point point) {
  const uint64_t hit =
      hit_test(history_.current().shapes, text_callbacks(), point, hit_tolerance());
  const Shape* shape = find(hit);
  if (!shape) {
    return false;
  }
  // No history edit is opened yet. It waits until the drag passes the threshold, so a plain click
  // selects the shape in pointer_up without touching the history.
  start_gesture(GestureKind::kPress, *shape, point, false);
  return true;
}

// The new shape starts with no size at the press point, and grow_new_shape stretches it with each
// drag. It is in the document from the first moment, so finish_create has to cancel the history
// edit if the press turns out to be a mere click.
void Editor::create_shape(Point point) {
  const float x = point.x;
  const float y = point.y;
  ShapeKind kind;
  RgbaColor color = style_.stroke_color;
  switch (tool_) {
    // Arrows and lines share one shape kind and differ only in the head flag.
    case VantleToolArrow:
    case VantleToolLine:
      kind = ArrowShape{x, y, x, y, tool_ == VantleToolArrow};
      break;
    case VantleToolRectangle:
      kind = RectShape{x, y, 0, 0, style_.filled};
      break;
    case VantleToolEllipse:
      kind = EllipseShape{x, y, 0, 0, style_.filled};
      break;
    case VantleToolHighlight:
      kind = HighlightShape{x, y, 0, 0};
      color = style_.highlight_color;
      break;
    case VantleToolRedact:
      kind =
          BlurShape{x, y, 0, 0, style_.redaction_style, redaction_strength_, next_redaction_seed()};
      color = style_.redaction_color;
      break;
    default: {
      // The pen, and any tool value beyond it, as the style controls treat them.
      FreehandShape pen;
      pen.points.push_back(point);
      kind = std::move(pen);
      break;
    }
  }
  // The edit must be open before the shape is added. Otherwise the addition would be an undo step
  // of its own, which a later cancel could not take back.
  history_.begin_edit();
  const uint64_t id =
      history_.mutable_current().add_shape(std::move(kind), color, style_.stroke_width);
  PointerGesture gesture;
  gesture.kind = GestureKind::kCreate;
  gesture.tool = tool_;
  gesture.shape_id = id;
  gesture.press_point = point;
  // The pen measures the spacing of its next point from here.
  gesture.last_point = point;
  gesture_ = std::move(gesture);
  // These two are selected while being drawn; the other kinds become selected in finish_create.
  if (tool_ == VantleToolHighlight || tool_ == VantleToolRedact) {
    selected_id_ = id;
  }
}

void Editor::create_text_shape(Point point) {
  TextShape text;
  text.x = point.x;
  text.y = point.y;
  text.font_family = style_.font_family;
  text.font_size = style_.font_size;
  text.align = style_.text_align;
  history_.begin_edit();
  const uint64_t id =
      history_.mutable_current().add_shape(std::move(text), style_.text_color, style_.stroke_width);
  selected_id_ = id;
  PointerGesture gesture;
  gesture.kind = GestureKind::kCreate;
  gesture.tool = VantleToolText;
  gesture.shape_id = id;
  gesture.press_point = point;
  gesture.last_point = point;
  gesture_ = std::move(gesture);
  // Gives the box its default width at once, before any drag. Passing final as true keeps the snap
  // made here from showing guides.
  grow_new_shape(point.x, point.y, 0, true);
}

// ---- Dragging ----

void Editor::pointer_dragged(float x, float y, uint32_t modifiers) {
  const Point point = finite_pointer(x, y);
  // A gesture inside a text edit keeps its drags even while cropping; other drags then go to the
  // crop.
  if (crop_state_ && !(gesture_ && gesture_->in_text_edit)) {
    crop_drag(point.x, point.y);
    return;
  }
  if (!gesture_) {
    return;
  }
  // Guides belong to one event: they are cleared here, and the handlers below set them again if
  // the shape still snaps.
  guides_.clear();
  const bool past_threshold = distance(gesture_->press_point, point) >= drag_threshold();
  switch (gesture_->kind) {
    case GestureKind::kCreate:
      // Once set, moved stays set, so dragging back to the press point does not turn the drag into
      // a click.
      gesture_->moved = gesture_->moved || past_threshold;
      grow_new_shape(point.x, point.y, modifiers, false);
      break;
    case GestureKind::kPress:
      if (!past_threshold || !find(gesture_->shape_id)) {
        break;
      }
      // The history edit opens only now that the press has become a drag. A press within a text
      // edit uses the edit already open and leaves the selection alone.
      if (!gesture_->in_text_edit) {
        history_.begin_edit();
        selected_id_ = gesture_->shape_id;
      }
      // With the kind changed, later events skip the threshold, so the shape can also be moved
      // back by less than that distance.
      gesture_->kind = GestureKind::kMove;
      gesture_->moved = true;
      move_gesture_shape(point, modifiers);
      break;
    case GestureKind::kMove:
      move_gesture_shape(point, modifiers);
      break;
    case GestureKind::kResize:
      gesture_->moved = true;
      resize_gesture_shape(point, modifiers);
      break;
    case GestureKind::kTextSelect:
      if (text_edit_) {
        text_edit_->extend_to_point(point.x, point.y);
      }
      break;
  }
}

void Editor::move_gesture_shape(Point point, uint32_t modifiers) {
  Shape* live = history_.mutable_current().find_shape(gesture_->shape_id);
  if (!live) {
    return;
  }
  // The shape goes back to its start and then takes the whole pointer offset, so an earlier snap
  // is not built in. A shape from x 100 dragged by 7 and snapped by 3 stands at 110; at an offset
  // of 8 it is placed at 108 before snapping, not at 111.
  restore_position(live->kind, gesture_->start_shape.kind);
  live->kind.translate(point.x - gesture_->press_point.x, point.y - gesture_->press_point.y);
  // Command turns snapping off; the guides are already cleared by pointer_dragged.
  if (has_command(modifiers)) {
    return;
  }
  if (live->kind.is<FreehandShape>()) {
    snap_pen_stroke(*live);
    return;
  }
  const SnapResult snap =
      snap_box(snap_context(*this, live->id), live->bounds(measure_, measure_context_));
  if (snap.dx != 0 || snap.dy != 0) {
    live->kind.translate(snap.dx, snap.dy);
  }
  guides_ = snap.guides;
}

// A stroke snaps by its ends and the centre of its box. Per axis the nearest line wins among
// the points that found one: a point that found none has nothing to offer on that axis.
void Editor::snap_pen_stroke(Shape& live) {
  const auto& points = live.kind.as<FreehandShape>()->points;
  if (points.empty()) {
    return;
  }
  const Rect box = live.bounds(measure_, measure_context_);
  const Point references[] = {
      points.front(), points.back(), {box.x + box.w * 0.5f, box.y + box.h * 0.5f}};
  const SnapContext context = snap_context(*this, live.id);
  std::optional<SnapGuide> vertical;
  std::optional<SnapGuide> horizontal;
  float dx = 0;
  float dy = 0;
  // If the first point offers dx 4, the last none and the centre -2, the stroke moves by -2. On
  // equal distances the earlier reference wins.
  for (const Point& reference : references) {
    const SnapResult snap = snap_point(context, reference);
    for (const SnapGuide& guide : snap.guides) {
      // A stored guide marks that an offset was found. Comparing dx alone would fail, because its
      // initial 0 would beat every real offset.
      if (guide.vertical && (!vertical || std::fabs(snap.dx) < std::fabs(dx))) {
        vertical = guide;
        dx = snap.dx;
      } else if (!guide.vertical && (!horizontal || std::fabs(snap.dy) < std::fabs(dy))) {
        horizontal = guide;
        dy = snap.dy;
      }
    }
  }
  // One move by both winning offsets keeps the stroke's form. The axes may be won by different
  // reference points.
  if (dx != 0 || dy != 0) {
    live.kind.translate(dx, dy);
  }
  // Guides are appended, not assigned, so this relies on the caller having cleared the list for
  // this event.
  if (vertical) {
    guides_.push_back(*vertical);
  }
  if (horizontal) {
    guides_.push_back(*horizontal);
  }
}

void Editor::resize_gesture_shape(Point point, uint32_t modifiers) {
  Shape* live = history_.mutable_current().find_shape(gesture_->shape_id);
  // The resize reads the start copy as the same kind as the live shape, so a mismatch stops here.
  if (!live || live->kind.index() != gesture_->start_shape.kind.index()) {
    return;
  }
  const uint8_t handle = gesture_->handle;
  if (live->kind.is<FreehandShape>()) {
    // A pen stroke follows the pointer's travel since the press and takes no modifiers, so shift
    // and option have no effect on it.
    resize_shape(*live, gesture_->start_shape, handle, measure_, measure_context_, {},
                 point.x - gesture_->press_point.x, point.y - gesture_->press_point.y);
    if (!has_command(modifiers)) {
      snap_pen_stroke(*live);
    }
    return;
  }
  const bool arrow_end = handle == kHandleArrowStart || handle == kHandleArrowEnd;
  if (live->kind.is<ArrowShape>() && arrow_end && has_shift(modifiers)) {
    drag_arrow_end_at_angle(*live, point, modifiers);
    return;
  }
  drag_handle_with_snapping(*live, point, modifiers);
}

void Editor::drag_arrow_end_at_angle(Shape& live, Point point, uint32_t modifiers) {
  const ArrowShape& start = *gesture_->start_shape.kind.as<ArrowShape>();
  const bool grabbed_start = gesture_->handle == kHandleArrowStart;
  const Point fixed = grabbed_start ? Point{start.x2, start.y2} : Point{start.x1, start.y1};
  const Point grabbed = grabbed_start ? Point{start.x1, start.y1} : Point{start.x2, start.y2};
  // The end moves by the pointer's travel, so a press 2 pixels off the end keeps that gap instead
  // of jumping to the pointer.
  const Point moving =
      offset(grabbed, point.x - gesture_->press_point.x, point.y - gesture_->press_point.y);
  const std::optional<AngleSnap> angle = snap_angle(fixed, moving, kAngleStepDegrees);
  Point result = angle ? angle->point : moving;
  if (!has_command(modifiers)) {
    // The angle is settled first. This snap is given the fixed end too, because snap_point knows
    // only one point and could pull the end off the chosen angle.
    const SnapResult snap = snap_point_on_line(snap_context(*this, live.id), fixed, result);
    result = offset(result, snap.dx, snap.dy);
    guides_ = snap.guides;
  }
  ArrowShape& arrow = *live.kind.as<ArrowShape>();
  const Point new_start = grabbed_start ? result : fixed;
  const Point new_end = grabbed_start ? fixed : result;
  arrow.x1 = new_start.x;
  arrow.y1 = new_start.y;
  arrow.x2 = new_end.x;
  arrow.y2 = new_end.y;
  if (angle) {
    // The label sits at the end after both snaps, but shows the degrees of the angle step.
    angle_label_ = AngleLabel{result, angle->degrees};
  } else {
    angle_label_.reset();
  }
}

// The grabbed handle follows the pointer and then snaps; when the resize rule cannot put the
// handle on the line (a square kept with shift), the unsnapped result stands without a guide.
void Editor::drag_handle_with_snapping(Shape& live, Point point, uint32_t modifiers) {
  const Shape& start = gesture_->start_shape;
  const uint8_t handle = gesture_->handle;
  const TextCallbacks callbacks = text_callbacks();
  const ResizeModifiers resize_modifiers{has_shift(modifiers), has_option(modifiers)};
  // Offsets are measured from the handle's own start position, so the handle lands on the pointer
  // however far off centre it was pressed. A handle without a position falls back to the pointer,
  // which makes the offset zero.
  const Point h0 = handle_position(start, handle, callbacks).value_or(point);
  const float dx = point.x - h0.x;
  const float dy = point.y - h0.y;
  // Each call resizes from the start shape, so the calls below replace one another and do not add
  // up. The result is where the handle really ended, which the resize rules may keep away from the
  // pointer.
  const auto resize = [&](float rx, float ry) {
    resize_shape(live, start, handle, measure_, measure_context_, resize_modifiers, rx, ry);
    return handle_position(live, handle, callbacks).value_or(point);
  };
  // Shift may have been released in mid-drag, and the label from the angle branch must not linger.
  angle_label_.reset();
  const Point h1 = resize(dx, dy);
  Point target = h1;
  if (!has_command(modifiers)) {
    const SnapResult snap = snap_point(snap_context(*this, live.id), h1);
    target = offset(h1, snap.dx, snap.dy);
    guides_ = snap.guides;
  }
  if (target == h1) {
    return;
  }
  // The snap is applied by resizing again with a corrected offset. With dx 40, a handle at 140 and
  // a line at 143, the second call uses 43, and it stands only if the handle comes within half a
  // pixel of 143 on that axis and of the target on the other.
  const Point h2 = resize(dx + (target.x - h1.x), dy + (target.y - h1.y));
  if (std::fabs(h2.x - target.x) > 0.5f || std::fabs(h2.y - target.y) > 0.5f) {
    resize(dx, dy);
    guides_.clear();
  }
}

// Runs for each drag event and once more at the release. With final set, the guides and the angle
// label are left unset, since the drag they describe is over.
void Editor::grow_new_shape(float x, float y, uint32_t modifiers, bool final) {
  angle_label_.reset();
  if (!gesture_ || gesture_->kind != GestureKind::kCreate) {
    return;
  }
  Shape* live = history_.mutable_current().find_shape(gesture_->shape_id);
  if (!live) {
    return;
  }
  const Point p{x, y};
  const Point s = gesture_->press_point;
  // Snaps a point unless command is held, and records the guides as a side effect.
  const auto snapped = [&](Point q) {
    if (has_command(modifiers)) {
      return q;
    }
    const SnapResult snap = snap_point(snap_context(*this, live->id), q);
    if (!final) {
      guides_ = snap.guides;
    }
    return offset(q, snap.dx, snap.dy);
  };
  if (is_box_kind(live->kind)) {
    const Point q = snapped(p);
    set_box(live->kind, drawn_box(s, q.x - s.x, q.y - s.y, modifiers));
  } else if (ArrowShape* arrow = live->kind.as<ArrowShape>()) {
    Point end = p;
    if (!has_shift(modifiers)) {
      end = snapped(p);
    } else {
      // With shift the angle is chosen first and the snap then works along it; without a usable
      // angle, the end stays at the pointer.
      const std::optional<AngleSnap> angle = snap_angle(s, p, kAngleStepDegrees);
      end = angle ? angle->point : p;
      if (!has_command(modifiers)) {
        const SnapResult snap = snap_point_on_line(snap_context(*this, live->id), s, end);
        end = offset(end, snap.dx, snap.dy);
        if (!final) {
          guides_ = snap.guides;
        }
      }
      if (angle && !final) {
        angle_label_ = AngleLabel{end, angle->degrees};
      }
    }
    *arrow = ArrowShape{s.x, s.y, end.x, end.y, arrow->head_at_end};
  } else if (TextShape* text = live->kind.as<TextShape>()) {
    const Point q = snapped(p);
    const float dx = q.x - s.x;
    const float dy = q.y - s.y;
    // The drag outlines the frame, and the text box lies inside it. A drag from (100, 100) to
    // (300, 160) without snapping puts the text at (112, 106) with height 42 and width 176, unless
    // the minimum width is larger.
    text->x = std::min(q.x, s.x) + kTextFrameSide;
    text->y = std::min(q.y, s.y) + kTextFrameTop;
    text->box_w = std::max(std::fabs(dx) - 2 * kTextFrameSide, kMinTextBoxWidth);
    text->box_h = std::max(std::fabs(dy) - (kTextFrameTop + kTextFrameSide), 0.0f);
    // Until the drag passes the threshold the press may still be a click, so the box shows the
    // default width a click would give.
    if (!gesture_->moved) {
      text->box_w = default_text_box_width(text->x, text->font_size);
    }
  } else if (FreehandShape* pen = live->kind.as<FreehandShape>()) {
    const Point last = gesture_->last_point;
    // Points closer than the spacing are skipped, but the release point is kept however near it
    // is, so the stroke ends where the pointer came up.
    if (distance(last, p) >= kPenPointSpacing || (final && !(p == last))) {
      pen->points.push_back(p);
      gesture_->last_point = p;
    }
  }
}

// The preferred width shrinks to fit the canvas and the visible area, but not below the least
// width. For font size 20 on a canvas 400 wide, 512 is cut to 320. If the visible area then ends
// 100 right of the text, 88 is left and the least width of 120 wins, provided the minimum box
// width is no larger.
float Editor::default_text_box_width(float text_x, float font_size) const {
  float preferred = std::max(12 * font_size, 512.0f);
  float least = 6 * font_size;
  const Snapshot& snapshot = history_.current();
  // A cropped document is measured by its crop, otherwise by the image; a width of zero sets no
  // limit.
  const float canvas_width = snapshot.has_crop ? snapshot.crop.w : image_width_;
  if (canvas_width > 0) {
    preferred = std::min(preferred, 0.8f * canvas_width);
    least = std::min(least, canvas_width);
  }
  if (visible_rect_) {
    // This can go negative when the text starts beyond the visible edge; the maximum at the end
    // brings the width back up.
    preferred = std::min(preferred, visible_rect_->x + visible_rect_->w - text_x - 12);
  }
  return std::max(kMinTextBoxWidth, std::max(least, preferred));
}

// ---- Pointer up ----

void Editor::pointer_up(float x, float y, uint32_t modifiers) {
  const Point point = finite_pointer(x, y);
  if (crop_state_ && !(gesture_ && gesture_->in_text_edit)) {
    crop_pointer_up(point.x, point.y);
    return;
  }
  if (!gesture_) {
    return;
  }
  angle_label_.reset();
  guides_.clear();
  switch (gesture_->kind) {
    case GestureKind::kCreate:
      // The release point counts too, since the pointer may come up far from the press without a
      // drag event in between.
      gesture_->moved =
          gesture_->moved || distance(gesture_->press_point, point) >= drag_threshold();
      grow_new_shape(point.x, point.y, modifiers, true);
      // Must follow grow_new_shape, which still reads the stored gesture. Emptying it before
      // finishing means that no gesture is running when the text edit starts.
      finish_create(*std::exchange(gesture_, std::nullopt));
      break;
    case GestureKind::kResize:
      finish_resize(*std::exchange(gesture_, std::nullopt));
      break;
    case GestureKind::kMove: {
      const bool in_text_edit = gesture_->in_text_edit;
      gesture_.reset();
      // Within a text edit the history edit stays open for further typing; end_text_edit or
      // cancel_text_edit closes it.
      if (!in_text_edit) {
        history_.commit();
      }
      break;
    }
    case GestureKind::kPress: {
      const PointerGesture gesture = *std::exchange(gesture_, std::nullopt);
      // The press never became a drag, so it is a click that selects. There is no history edit to
      // close.
      if (!gesture.in_text_edit && find(gesture.shape_id)) {
        selected_id_ = gesture.shape_id;
      }
      break;
    }
    case GestureKind::kTextSelect:
      gesture_.reset();
      break;
  }
}

void Editor::finish_create(const PointerGesture& gesture) {
  if (gesture.tool == VantleToolText) {
    Shape* live = history_.mutable_current().find_shape(gesture.shape_id);
    TextShape* text = live ? live->kind.as<TextShape>() : nullptr;
    if (!text) {
      // The new box is gone, so the edit opened at the press is closed here; left open, it would
      // swallow later changes into the same undo step.
      history_.cancel();
      selected_id_ = 0;
      return;
    }
    // A drag that leaves the box narrower than three font sizes, 60 at size 20, counts as a click
    // and gets the default width. Only a wider drag marks the box as sized by the user.
    if (!gesture.moved || text->box_w < 3 * text->font_size) {
      text->box_w = default_text_box_width(text->x, text->font_size);
    } else {
      text->sized = true;
    }
    // The history edit opened at the press stays open for the text typed into the new box.
    start_created_text_edit(gesture.shape_id);
    return;
  }
  // Covers the same tool values as the default case of create_shape. A pen click is kept as a dot,
  // while any other shape that was not dragged is dropped with its undo step.
  const bool is_pen = gesture.tool >= VantleToolPen;
  if (!gesture.moved && !is_pen) {
    history_.cancel();
    selected_id_ = 0;
    return;
  }
  history_.commit();
  selected_id_ = find(gesture.shape_id) ? gesture.shape_id : 0;
}

// A box dragged lower than its text grows back to hold it.
void Editor::finish_resize(const PointerGesture& gesture) {
  const Shape* shape = find(gesture.shape_id);
  const TextShape* text = shape ? shape->kind.as<TextShape>() : nullptr;
  if (text && text->box_h > 0) {
    // Measured on a copy with no set height, which gives the height the text itself needs: a box
    // dragged to 30 around text needing 48 becomes 48.
    TextShape natural = *text;
    natural.box_h = 0;
    const float height = text_box(natural, measure_, measure_context_).h;
    if (height > text->box_h) {
      // Runs before the commit below, so the correction belongs to the same undo step as the drag.
      history_.mutable_current().find_shape(gesture.shape_id)->kind.as<TextShape>()->box_h = height;
    }
  }
  if (!gesture.in_text_edit) {
    history_.commit();
  }
}

// A press that has not yet moved and a text selection do not count, while a resize counts from the
// press on. During a crop, only the crop's own flag decides.
bool Editor::is_dragging() const {
  if (crop_state_) {
    return crop_state_->dragging;
  }
  return gesture_ &&
         (gesture_->kind == GestureKind::kCreate || gesture_->kind == GestureKind::kMove ||
          gesture_->kind == GestureKind::kResize);
}

void Editor::cancel_gesture() {
  angle_label_.reset();
  guides_.clear();
  // The order decides what is given up: a crop comes first even with a text box open in it, and an
  // open text edit goes as a whole, typed text included, not just the drag within it.
  if (crop_state_) {
    cancel_crop();
  } else if (text_edit_) {
    cancel_text_edit();
  } else {
    drop_gesture();
  }
}

}  // namespace vantle::annotation
