// Where the live view splits the scene while shapes change: everything under the first shape that changes
// is kept as a picture, and each frame lays that down and draws only the shapes from there on (and what lies
// above them). The plan names the picture by a generation that changes whenever what lies under the split
// does, so a picture of anything else is never used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "annotation/document/snapshot.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_look.h"

namespace vantle::annotation {

class SceneSplitPlan {
 public:
  struct Split {
    size_t index = 0;         // the first shape drawn over the picture
    uint64_t generation = 0;  // what the picture holds
  };

  // Where the view's position on the drawable is, in drawable pixels: a picture is drawn at one place.
  struct ViewPlace {
    float offset_x = 0;
    float offset_y = 0;
    friend bool operator==(const ViewPlace&, const ViewPlace&) = default;
  };

  // The split for the frame about to be drawn, given the shapes the last frame drew (null before the first):
  // the kept split while everything under it is as it was; else a new one at the first shape that changed
  // since the last frame. Nothing while no shape changes, while the view moves, during a text edit, with
  // text masks shown, or when a redaction or highlight (which lie under every shape) would be past it.
  std::optional<Split> plan(const Snapshot& snapshot, const RenderOptions& options, const Rect& window,
                            ViewPlace place, const std::vector<Shape>* last_shapes);

  // The picture may not hold what its generation says (its drawing failed): the next split is new.
  void forget() { under_.reset(); }

 private:
  // What the shapes under the split are drawn with, besides themselves: the look, and where on the
  // drawable and from which crop.
  struct Settings {
    SceneLook look;
    ViewPlace place;
    bool has_crop = false;
    Rect crop;
    friend bool operator==(const Settings&, const Settings&) = default;
  };
  struct Under {
    std::vector<Shape> shapes;
    Settings settings;
    uint64_t generation = 0;
  };
  static Settings settings_of(const Snapshot& snapshot, const RenderOptions& options, const Rect& window,
                              ViewPlace place);

  std::optional<Under> under_;
  std::optional<Settings> last_settings_;  // of the frame before
  uint64_t generation_ = 0;
};

}  // namespace vantle::annotation
