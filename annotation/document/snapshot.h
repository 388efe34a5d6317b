// One version of a document: its shapes in drawing order, the shape-id counter and the
// committed crop. Snapshots are plain values; copying one copies every shape deeply.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "annotation/document/geometry.h"
#include "annotation/document/shape.h"
#include "annotation/document/unknown_shape.h"
#include "annotation/text/text_layout.h"

namespace vantle::annotation {

struct Snapshot {
  // Drawing order within each layer class: later is on top.
  std::vector<Shape> shapes;
  // The counter lives here rather than in the history so that undo brings ids back: after
  // undoing the addition of shape 7, the next shape added is 7 again. A scene read with
  // unknown shapes starts it above their ids too, so no new shape takes one of them.
  uint64_t next_id = 1;
  Rect crop;  // in image pixels; applies only when has_crop
  bool has_crop = false;
  // Shapes of a loaded scene that this engine cannot read. They belong to the version they were
  // read with, so undo and redo carry them as they carry the shapes.
  UnknownShapes unknown_shapes;

  // Appends a shape with the next id (with the shadow on) and returns that id.
  uint64_t add_shape(ShapeKind kind, RgbaColor color, float stroke_width);

  // The first shape with the id, or null.
  Shape* find_shape(uint64_t id);
  const Shape* find_shape(uint64_t id) const;
  bool remove_shape(uint64_t id);

  // Z-order moves. They look at ids only (callers keep shapes within their layer class),
  // keep the order of every other shape, and report false when nothing would move.
  bool move_to_front(uint64_t id);
  bool move_to_back(uint64_t id);
  bool move_above(uint64_t id, uint64_t reference_id);  // to directly after the reference
  bool move_below(uint64_t id, uint64_t reference_id);  // to directly before the reference

  // The rectangle an export (or the live canvas) must cover so that no annotation outside
  // base is cut off: base itself when nothing counts, else base grown to the shapes' extent
  // plus margin. Redactions never count (they only hide image pixels), and a text counts by
  // its inked lines only.
  static Rect canvas_bounds(std::span<const Shape> shapes, TextMeasureFn measure, void* context,
                            Rect base, float margin);

  // Shapes pairwise equal in order, same next id, crop flag and unknown shapes; crops compared
  // only when set.
  friend bool operator==(const Snapshot& a, const Snapshot& b);
};

}  // namespace vantle::annotation
