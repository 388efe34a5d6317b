// What the live view last drew of a document, kept so that the next frame can tell where it would
// differ: a shape that moved, appeared or went, a changed selection or hover, the snapping guides and
// the angle label. Anything whose reach is not known this way (zoom, drawing modes, crop, margin, an
// open text edit, a reordering) asks for the whole frame.
#pragma once

#include <optional>
#include <vector>

#include "annotation/document/editor.h"
#include "annotation/document/snapping.h"
#include "annotation/document/snapshot.h"
#include "annotation/render/render_options.h"
#include "annotation/render/scene_look.h"

namespace vantle::annotation {

// Where the next frame differs from the last one, in document pixels.
struct FrameChange {
  bool whole = false;  // everything may differ
  Extent area;         // else this; empty when nothing differs
};

class FrameDamage {
 public:
  // Remembers the frame just drawn: the document version, the options and the crop window the
  // scene was aligned to.
  void record(const Snapshot& snapshot, const RenderOptions& options, const Rect& window);
  // Forgets it: the next frame is whole.
  void forget() {
    drawn_.reset();
    settling_.clear();
  }
  // The shapes of the frame recorded; null before the first.
  const std::vector<Shape>* drawn_shapes() const { return drawn_ ? &drawn_->shapes : nullptr; }
  FrameChange since_drawn(const Snapshot& snapshot, const RenderOptions& options, const Rect& window) const;

 private:
  struct Drawn {
    std::vector<Shape> shapes;
    SceneLook look;
    uint64_t selected_id = 0;
    uint64_t hovered_id = 0;
    bool text_edit = false;
    std::optional<AngleLabel> angle_label;
    std::vector<SnapGuide> guides;
    std::optional<CropOverlay> crop_overlay;
  };
  static Drawn drawn_of(const Snapshot& snapshot, const RenderOptions& options, const Rect& window);
  std::optional<Drawn> drawn_;
  // The shapes that had changed in the frame recorded: their shadows and outlines were quick results, which
  // the next frame replaces with full ones wherever the shape is, changed or not.
  std::vector<uint64_t> settling_;
};

// The area a shape may ink with its stroke, shadow, outline, selection handles and hover mark.
Rect drawn_area(const Shape& shape, const RenderOptions& options);

// The same area in parts that leave out what the shape cannot ink: an outline rectangle large enough to have an
// inside as the four bands its sides ink, as far as they reach in document pixels; the whole area for any other
// shape. Placed in drawable pixels, the parts are grown by kDrawnPartsMarginPixels for the antialiasing and
// rounding of what inks them.
std::vector<Rect> drawn_parts(const Shape& shape, const RenderOptions& options);
inline constexpr float kDrawnPartsMarginPixels = 4.0f;

// Where the scene from shape `first` on may ink, with all that is drawn above the shapes (snapping guides,
// selection and hover marks, the angle label), in document pixels; nothing when that is not known (a crop
// overlay, a place that is not finite).
std::optional<std::vector<Rect>> drawn_over(const Snapshot& snapshot, const RenderOptions& options, size_t first);

}  // namespace vantle::annotation
