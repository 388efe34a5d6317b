// The editor's construction, view parameters, redaction seeds, selection bookkeeping and the
// dropping of gestures and crop mode that tool changes and commands share.
#include "annotation/document/editor.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "annotation/random/splitmix64.h"

namespace vantle::annotation {

namespace {

// Two 32-bit draws from the kernel's random source, the first in the high half. Should the
// source fail (a kernel without getrandom), the clock still gives every editor its own start.
uint64_t system_random_seed() {
  uint32_t draws[2] = {0, 0};
  size_t filled = 0;
  while (filled < sizeof(draws)) {
    const ssize_t got = getrandom(reinterpret_cast<char*>(draws) + filled, sizeof(draws) - filled, 0);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return static_cast<uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count());
    }
    filled += static_cast<size_t>(got);
  }
  return static_cast<uint64_t>(draws[0]) << 32 | draws[1];
}

}  // namespace

Editor::Editor(History& history, TextMeasureFn measure, void* measure_context)
    : history_(history), measure_(measure), measure_context_(measure_context) {}

void Editor::end_interaction() {
  end_text_edit();
  angle_label_.reset();
  guides_.clear();
  if (crop_state_) {
    cancel_crop();
  } else {
    drop_gesture();
  }
}

void Editor::set_tool(uint8_t tool) {
  end_interaction();
  tool_ = tool;
}

void Editor::set_tool_style(const ToolStyle& style) {
  const ToolStyle previous = style_;
  style_ = style;
  if (!std::isfinite(style_.stroke_width)) {
    style_.stroke_width = previous.stroke_width;
  }
  if (!std::isfinite(style_.font_size)) {
    style_.font_size = previous.font_size;
  }
}

void Editor::set_zoom(float zoom) {
  if (std::isfinite(zoom)) {
    zoom_ = zoom < 0.01f ? 0.01f : zoom;
  }
}

void Editor::set_backing_scale(float scale) {
  if (std::isfinite(scale)) {
    display_scale_ = scale < 1 ? 1 : scale;
  }
}

void Editor::set_image_size(float width, float height) {
  if (std::isfinite(width) && std::isfinite(height)) {
    image_width_ = width;
    image_height_ = height;
  }
}

void Editor::set_visible_rect(const Rect& rect) {
  const bool usable = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.w) &&
                      std::isfinite(rect.h) && rect.w > 0 && rect.h > 0;
  visible_rect_ = usable ? std::optional<Rect>(rect) : std::nullopt;
}

void Editor::set_ink_hit_callback(InkHitFn ink_hit, void* context) {
  ink_hit_ = ink_hit;
  ink_hit_context_ = context;
}

TextCallbacks Editor::text_callbacks() const {
  return {measure_, measure_context_, ink_hit_, ink_hit_context_};
}

void Editor::set_redaction_strength(float strength) {
  if (std::isfinite(strength)) {
    redaction_strength_ = strength < 1 ? 1 : strength;
  }
}

uint64_t Editor::next_redaction_seed() {
  if (seed_state_ == 0) {
    seed_state_ = system_random_seed();
  }
  SplitMix64 generator(seed_state_);
  const uint64_t seed = generator.next();
  seed_state_ = generator.state();
  return seed == 0 ? 1 : seed;
}

const Shape* Editor::find(uint64_t id) const {
  return id == 0 ? nullptr : history_.current().find_shape(id);
}

void Editor::forget_stale_ids() {
  if (!find(selected_id_)) {
    selected_id_ = 0;
  }
  if (!find(hovered_id_)) {
    hovered_id_ = 0;
  }
}

uint64_t Editor::selection_target_id() const {
  return crop_state_ ? crop_state_->text_shape_id : selected_id_;
}

uint64_t Editor::target_shape_id() const {
  return text_edit_ ? text_edit_->shape_id() : selection_target_id();
}

const Shape* Editor::target_shape() const { return find(target_shape_id()); }

void Editor::drop_gesture() {
  if (!gesture_) {
    return;
  }
  const bool holds_edit = gesture_->holds_history_edit();
  gesture_.reset();
  if (holds_edit) {
    history_.cancel();
  }
}

void Editor::cancel_crop() { crop_state_.reset(); }

Point Editor::finite_pointer(float x, float y) {
  if (std::isfinite(x) && std::isfinite(y)) {
    last_finite_pointer_ = {x, y};
  }
  return last_finite_pointer_;
}

}  // namespace vantle::annotation
