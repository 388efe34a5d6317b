// The scene JSON: the text form of one snapshot (its shapes and its crop) that every recent
// capture stores as "scene.json" and that restores the annotations when a capture is reopened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "annotation/document/snapshot.h"

namespace vantle::annotation {

inline constexpr int kSceneFormatVersion = 1;

// Ids above this are treated like a missing id on reading, so that the ids given out after
// them (and the next id) can never run past the end of u64 and wrap to 0.
inline constexpr uint64_t kMaxSceneShapeId = (uint64_t{1} << 63) - 1;

// A shape of a kind this reader does not know, as a newer version may write one: its object as it stood in
// the text, and its place in the list of shapes read. The reader cannot show it, but writing the scene back
// with it keeps what the user made there.
struct UnknownShape {
  size_t position = 0;
  std::string json;  // the shape's object, compact
};

// Keys in ascending order, an indent of two spaces, no newline after the closing brace. Never
// fails: strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
// The unknown shapes, in ascending position, go back to their places in the list (after the
// last shape when the list has grown shorter), so a scene read and written unchanged keeps them
// in their order.
std::string write_scene_json(const Snapshot& snapshot, std::span<const UnknownShape> unknown_shapes = {});

// The snapshot the text describes, or nothing when it is not a valid scene; no exception
// leaves it. A shape whose id is 0, negative, too large or already taken by an earlier shape
// keeps its place under a fresh id above every other; the next id is one above the largest.
// Shapes of an unknown kind are left out of the snapshot; when unknown_shapes is given, it gets
// them in list order (and is left as it was when the read fails).
std::optional<Snapshot> read_scene_json(const char* text, size_t length,
                                        std::vector<UnknownShape>* unknown_shapes = nullptr);

}  // namespace vantle::annotation
