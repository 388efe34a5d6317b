// The live view's split of the scene while shapes change.
#include "annotation/render/scene_split_plan.h"

#include <algorithm>

namespace vantle::annotation {
namespace {

// Shapes of the shape layer are drawn in list order; the others are drawn under all of them.
bool drawn_in_order_from(const std::vector<Shape>& shapes, size_t index) {
  return std::all_of(shapes.begin() + static_cast<std::ptrdiff_t>(index), shapes.end(),
                     [](const Shape& shape) { return shape.layer() == kShapeLayer; });
}

size_t common_prefix(const std::vector<Shape>& a, const std::vector<Shape>& b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

SceneSplitPlan::Settings SceneSplitPlan::settings_of(const Snapshot& snapshot, const RenderOptions& options,
                                                     const Rect& window, ViewPlace place) {
  Settings settings;
  settings.look = SceneLook::of(options, window);
  settings.place = place;
  settings.has_crop = snapshot.has_crop;
  if (snapshot.has_crop) settings.crop = snapshot.crop;
  return settings;
}

std::optional<SceneSplitPlan::Split> SceneSplitPlan::plan(const Snapshot& snapshot, const RenderOptions& options,
                                                          const Rect& window, ViewPlace place,
                                                          const std::vector<Shape>* last_shapes) {
  // A text edit draws its box from text the snapshot lacks; masks tint every text shape under all shapes.
  if (options.text_edit != nullptr || options.show_text_masks != 0) {
    under_.reset();
    last_settings_.reset();
    return std::nullopt;
  }
  const std::vector<Shape>& shapes = snapshot.shapes;
  const Settings settings = settings_of(snapshot, options, window, place);
  if (under_ && under_->settings == settings && under_->shapes.size() <= shapes.size() &&
      common_prefix(under_->shapes, shapes) == under_->shapes.size() &&
      drawn_in_order_from(shapes, under_->shapes.size())) {
    last_settings_ = settings;
    return Split{under_->shapes.size(), under_->generation};
  }
  under_.reset();
  // While the view itself moves, a picture would be drawn for one frame only: a whole frame costs less.
  const bool settled = last_settings_ == settings;
  last_settings_ = settings;
  if (last_shapes == nullptr || !settled) return std::nullopt;
  const size_t first_changed = common_prefix(shapes, *last_shapes);
  // Nothing to draw over a picture: no shape changed, or the ones that did are gone.
  if (first_changed == shapes.size()) return std::nullopt;
  if (!drawn_in_order_from(shapes, first_changed)) return std::nullopt;
  under_ = Under{std::vector<Shape>(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(first_changed)),
                 settings, ++generation_};
  return Split{first_changed, under_->generation};
}

}  // namespace vantle::annotation
