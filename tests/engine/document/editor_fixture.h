// A document with an editor over a 1000 × 800 image, measured with the fixed-advance stand-in
// (10 per character, lines 10 high), and helpers that script pointer input as a user makes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "annotation/document/editor.h"
#include "annotation/document/pointer_modifiers.h"
#include "tests/engine/document/fixed_advance_measure.h"
#include "tests/engine/document/test_shapes.h"

namespace vantle::annotation::testing {

inline constexpr RgbaColor kRed{255, 0, 0, 255};

// Press, move through the way points and the end, release.
inline void drag(Editor& editor, Point from, Point to, uint32_t modifiers = 0,
                 const std::vector<Point>& way = {}) {
  editor.pointer_down(from.x, from.y, modifiers);
  for (const Point& point : way) {
    editor.pointer_dragged(point.x, point.y, modifiers);
  }
  editor.pointer_dragged(to.x, to.y, modifiers);
  editor.pointer_up(to.x, to.y, modifiers);
}

inline void click(Editor& editor, Point at, uint32_t modifiers = 0) {
  editor.pointer_down(at.x, at.y, modifiers);
  editor.pointer_up(at.x, at.y, modifiers);
}

// A document and its editor over the image, for table rows that must not see each other's
// shapes.
struct Session {
  Session() {
    editor.set_image_size(1000, 800);
    editor.set_seed_state(7);
  }
  uint64_t add(ShapeKind kind, float stroke_width = 2, RgbaColor color = kRed) {
    return history.mutable_current().add_shape(std::move(kind), color, stroke_width);
  }
  const Shape* shape(uint64_t id) const { return history.current().find_shape(id); }

  History history;
  Editor editor{history, fixed_advance_measure, nullptr};
};

class EditorFixture : public ::testing::Test {
 protected:
  EditorFixture() {
    editor.set_image_size(1000, 800);
    editor.set_seed_state(7);
  }

  const Snapshot& current() const { return history.current(); }
  const Shape* shape(uint64_t id) const { return history.current().find_shape(id); }
  // The only shape of the document, or null when there is not exactly one.
  const Shape* only_shape() const {
    return current().shapes.size() == 1 ? &current().shapes[0] : nullptr;
  }

  // Adds a shape as its own undo step, as an earlier user action would have.
  uint64_t add(ShapeKind kind, float stroke_width = 2, RgbaColor color = kRed) {
    return history.mutable_current().add_shape(std::move(kind), color, stroke_width);
  }
  uint64_t add_rect(float x, float y, float w, float h) {
    return add(RectShape{x, y, w, h, false});
  }
  uint64_t add_text(float x, float y, std::string text) {
    TextShape shape = text_at(x, y, std::move(text));
    return add(std::move(shape), 2, {255, 255, 255, 255});
  }

  void drag(Point from, Point to, uint32_t modifiers = 0, const std::vector<Point>& way = {}) {
    testing::drag(editor, from, to, modifiers, way);
  }
  void click(Point at, uint32_t modifiers = 0) { testing::click(editor, at, modifiers); }
  void type(const std::u16string& text) {
    ASSERT_NE(editor.text_edit(), nullptr);
    editor.text_edit()->insert_text(text.data(), text.size());
  }

  History history;
  Editor editor{history, fixed_advance_measure, nullptr};
};

}  // namespace vantle::annotation::testing
