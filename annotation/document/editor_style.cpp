// The editor's style properties: storing them in the tool style, restyling the target shape as
// one undo step (or inside the open text edit), recolour runs, and reading the style back.
#include <algorithm>
#include <cmath>

#include "Sources/Bridge/VantleTool.h"
#include "annotation/document/editor.h"
#include "annotation/document/shape_geometry.h"

namespace vantle::annotation {

namespace {

bool is_stroked(const Shape& shape) {
  return shape.kind.is<RectShape>() || shape.kind.is<EllipseShape>() ||
         shape.kind.is<ArrowShape>() || shape.kind.is<FreehandShape>();
}

bool is_fillable(const Shape& shape) {
  return shape.kind.is<RectShape>() || shape.kind.is<EllipseShape>();
}

// Highlights and redactions have no shadow control.
bool takes_shadow(const Shape& shape) {
  return !shape.kind.is<HighlightShape>() && !shape.kind.is<BlurShape>();
}

// The fill flag of a rect or ellipse, const or not; null for the other kinds.
template <typename ShapeRef>
auto* filled_flag(ShapeRef& shape) {
  if (auto* rect = shape.kind.template as<RectShape>()) return &rect->filled;
  auto* ellipse = shape.kind.template as<EllipseShape>();
  return ellipse ? &ellipse->filled : nullptr;
}

RgbaColor with_alpha(RgbaColor color, uint8_t alpha) {
  color.a = alpha;
  return color;
}

}  // namespace

void Editor::change_shape(uint64_t id, const std::function<void(Shape&)>& change) {
  const bool own_step = !history_.edit_open();
  if (own_step) {
    history_.begin_edit();
  }
  if (Shape* shape = history_.mutable_current().find_shape(id)) {
    change(*shape);
  }
  if (own_step) {
    history_.commit();
  }
}

void Editor::set_color(RgbaColor color) {
  switch (tool_) {
    case VantleToolText:
      style_.text_color = color;
      break;
    case VantleToolHighlight:
      style_.highlight_color = with_alpha(color, style_.highlight_color.a);
      break;
    case VantleToolRedact:
      break;
    default:
      style_.stroke_color = color;
      break;
  }
  apply_color_to_target(color);
}

void Editor::set_text_color(RgbaColor color) {
  style_.text_color = color;
  const Shape* target = target_shape();
  if (target && target->kind.is<TextShape>()) {
    apply_color_to_target(color);
  }
}

void Editor::set_shape_color(RgbaColor color) {
  style_.stroke_color = color;
  style_.highlight_color = with_alpha(color, style_.highlight_color.a);
  const Shape* target = target_shape();
  if (target && !target->kind.is<TextShape>() && !target->kind.is<BlurShape>()) {
    apply_color_to_target(color);
  }
}

void Editor::set_all_colors(RgbaColor color) {
  style_.stroke_color = color;
  style_.text_color = color;
  style_.highlight_color = with_alpha(color, style_.highlight_color.a);
  apply_color_to_target(color);
}

// A highlight keeps the style's translucency whatever colour is picked for it.
void Editor::apply_color_to_target(RgbaColor color) {
  const Shape* target = target_shape();
  if (!target || target->kind.is<BlurShape>()) {
    return;
  }
  if (target->kind.is<HighlightShape>()) {
    color.a = style_.highlight_color.a;
  }
  recolor_step(target->id, color);
}

// Inside a recolour run, a pick on the shape the previous pick recoloured takes that step back
// first (when nothing else changed the document since), so the run leaves one step.
void Editor::recolor_step(uint64_t id, RgbaColor color) {
  const Shape* shape = find(id);
  if (!shape || shape->color == color) {
    return;
  }
  if (history_.edit_open()) {
    change_shape(id, [color](Shape& s) { s.color = color; });
    return;
  }
  if (recolor_run_ && id == recolor_shape_id_ && history_.revision() == recolor_revision_ &&
      history_.index() > 0) {
    history_.undo();
  }
  recolor_shape_id_ = 0;
  shape = find(id);
  if (!shape || shape->color == color) {
    return;
  }
  change_shape(id, [color](Shape& s) { s.color = color; });
  recolor_shape_id_ = id;
  recolor_revision_ = history_.revision();
}

void Editor::begin_recolor_run() {
  recolor_run_ = true;
  recolor_shape_id_ = 0;
}

void Editor::end_recolor_run() {
  recolor_run_ = false;
  recolor_shape_id_ = 0;
}

void Editor::set_stroke_width(float width) {
  if (!std::isfinite(width)) {
    return;
  }
  style_.stroke_width = width;
  const Shape* target = find(selection_target_id());
  if (text_edit_ || !target || !is_stroked(*target) || target->stroke_width == width) {
    return;
  }
  change_shape(target->id, [width](Shape& s) { s.stroke_width = width; });
}

void Editor::set_filled(bool filled) {
  style_.filled = filled;
  const Shape* target = find(selection_target_id());
  if (text_edit_ || !target || !is_fillable(*target) || *filled_flag(*target) == filled) {
    return;
  }
  change_shape(target->id, [filled](Shape& s) { *filled_flag(s) = filled; });
}

void Editor::set_redaction_style(RedactionStyle style) {
  style_.redaction_style = style;
  const Shape* target = find(selection_target_id());
  if (text_edit_ || !target || !target->kind.is<BlurShape>() ||
      target->kind.as<BlurShape>()->style == style) {
    return;
  }
  const RgbaColor box_color = style_.redaction_color;
  change_shape(target->id, [style, box_color](Shape& s) {
    s.kind.as<BlurShape>()->style = style;
    if (style == RedactionStyle::kBox) {
      s.color = box_color;
    }
  });
}

void Editor::set_redaction_color(RgbaColor color) {
  color.a = 0xFF;
  style_.redaction_color = color;
  const Shape* target = find(selection_target_id());
  if (text_edit_ || !target || !target->kind.is<BlurShape>() ||
      target->kind.as<BlurShape>()->style != RedactionStyle::kBox) {
    return;
  }
  recolor_step(target->id, color);
}

void Editor::set_shadow(bool shadow) {
  const Shape* target = target_shape();
  if (!target || !takes_shadow(*target) || target->shadow == shadow) {
    return;
  }
  change_shape(target->id, [shadow](Shape& s) { s.shadow = shadow; });
}

void Editor::set_font_size(float size) {
  if (!std::isfinite(size)) {
    return;
  }
  style_.font_size = size;
  apply_text_style(nullptr, &size);
}

void Editor::set_font_family(const std::string& family) {
  style_.font_family = family;
  apply_text_style(&family, nullptr);
}

// A new size scales a fixed box with it, so wrapped text keeps its line breaks; the result is
// checked before it is stored, as a huge ratio can overflow a finite box to infinity.
void Editor::apply_text_style(const std::string* family, const float* size) {
  const Shape* target = target_shape();
  if (!target || !target->kind.is<TextShape>()) {
    return;
  }
  TextShape text = *target->kind.as<TextShape>();
  const bool family_changes = family && *family != text.font_family;
  const bool size_changes = size && *size != text.font_size;
  if (!family_changes && !size_changes) {
    return;
  }
  if (family_changes) {
    text.font_family = *family;
  }
  if (size_changes) {
    if (text.font_size > 0) {
      const float ratio = *size / text.font_size;
      if (text.box_w > 0) text.box_w = std::max(text.box_w * ratio, kMinTextBoxWidth);
      if (text.box_h > 0) text.box_h = text.box_h * ratio;
    }
    text.font_size = *size;
  }
  if (!std::isfinite(text.box_w) || !std::isfinite(text.box_h)) {
    return;
  }
  change_shape(target->id, [&text](Shape& s) {
    TextShape& stored = *s.kind.as<TextShape>();
    stored.font_family = text.font_family;
    stored.font_size = text.font_size;
    stored.box_w = text.box_w;
    stored.box_h = text.box_h;
  });
  if (text_edit_) {
    text_edit_->note_change();
  }
}

void Editor::set_text_align(TextAlignment align) {
  style_.text_align = align;
  const Shape* target = target_shape();
  if (!target || !target->kind.is<TextShape>() || target->kind.as<TextShape>()->align == align) {
    return;
  }
  change_shape(target->id, [align](Shape& s) { s.kind.as<TextShape>()->align = align; });
  if (text_edit_) {
    text_edit_->note_change();
  }
}

RgbaColor Editor::current_color() const {
  const Shape* target = target_shape();
  if (target && !target->kind.is<BlurShape>()) {
    return target->color;
  }
  if (tool_ == VantleToolHighlight) return style_.highlight_color;
  if (tool_ == VantleToolText) return style_.text_color;
  return style_.stroke_color;
}

float Editor::current_stroke_width() const {
  const Shape* target = target_shape();
  return target && is_stroked(*target) ? target->stroke_width : style_.stroke_width;
}

float Editor::current_font_size() const {
  const Shape* target = target_shape();
  const TextShape* text = target ? target->kind.as<TextShape>() : nullptr;
  return text ? text->font_size : style_.font_size;
}

std::string Editor::current_font_family() const {
  const Shape* target = target_shape();
  const TextShape* text = target ? target->kind.as<TextShape>() : nullptr;
  return text ? text->font_family : style_.font_family;
}

TextAlignment Editor::text_align() const {
  const Shape* target = target_shape();
  const TextShape* text = target ? target->kind.as<TextShape>() : nullptr;
  return text ? text->align : style_.text_align;
}

RedactionStyle Editor::redaction_style() const {
  const Shape* target = target_shape();
  const BlurShape* redaction = target ? target->kind.as<BlurShape>() : nullptr;
  return redaction ? redaction->style : style_.redaction_style;
}

RgbaColor Editor::redaction_color() const {
  const Shape* target = target_shape();
  const BlurShape* redaction = target ? target->kind.as<BlurShape>() : nullptr;
  return redaction && redaction->style == RedactionStyle::kBox ? target->color
                                                                : style_.redaction_color;
}

bool Editor::filled() const {
  const Shape* target = target_shape();
  return target && is_fillable(*target) ? *filled_flag(*target) : style_.filled;
}

bool Editor::fill_applicable() const {
  const Shape* target = target_shape();
  return tool_ == VantleToolRectangle || tool_ == VantleToolEllipse ||
         (target && is_fillable(*target));
}

bool Editor::fill_active() const {
  if (const Shape* target = target_shape()) {
    return is_fillable(*target) && *filled_flag(*target);
  }
  return (tool_ == VantleToolRectangle || tool_ == VantleToolEllipse) && style_.filled;
}

bool Editor::shows_arrow_head() const {
  if (const Shape* target = target_shape()) {
    const ArrowShape* arrow = target->kind.as<ArrowShape>();
    return arrow && arrow->head_at_end;
  }
  return tool_ == VantleToolArrow;
}

bool Editor::shadow_applicable() const {
  const Shape* target = target_shape();
  return target && takes_shadow(*target);
}

bool Editor::shadow() const {
  const Shape* target = target_shape();
  return target && takes_shadow(*target) && target->shadow;
}

uint8_t Editor::style_kind() const {
  if (const Shape* target = target_shape()) {
    return style_kind_of(target->kind);
  }
  switch (tool_) {
    case VantleToolNone:
      return 0;
    case VantleToolText:
      return kTextStyleKind;
    case VantleToolHighlight:
      return kHighlightStyleKind;
    case VantleToolRedact:
      return kRedactionStyleKind;
    default:
      return kStrokeStyleKind;
  }
}

}  // namespace vantle::annotation
