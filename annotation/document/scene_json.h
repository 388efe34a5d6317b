// The scene JSON: the text form of one snapshot (its shapes and its crop) that every recent
// capture stores as "scene.json" and that restores the annotations when a capture is reopened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "annotation/document/snapshot.h"

namespace vantle::annotation {

inline constexpr int kSceneFormatVersion = 1;

// Ids above this are treated like a missing id on reading, so that the ids given out after
// them (and the next id) can never run past the end of u64 and wrap to 0.
inline constexpr uint64_t kMaxSceneShapeId = (uint64_t{1} << 63) - 1;

// Keys in ascending order, an indent of two spaces, no newline after the closing brace. Never
// fails: strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
// The snapshot's unknown shapes, in ascending position, go back to their places in the list
// (after the last shape when the list has grown shorter), each on one line as it was read, so a
// scene read and written unchanged keeps them in their order and at about their size.
std::string write_scene_json(const Snapshot& snapshot);

// The snapshot the text describes, or nothing when it is not a valid scene (arrays and objects
// nested more than kMaxJsonDepth deep included); no exception leaves it. A shape whose id is 0,
// negative, too large or already taken by an earlier shape or by a shape of an unknown kind
// keeps its place under a fresh id above every other; the next id is one above the largest,
// unknown shapes' ids counted. Shapes of an unknown kind go to the snapshot's unknown shapes
// (null when there are none).
std::optional<Snapshot> read_scene_json(const char* text, size_t length);

}  // namespace vantle::annotation
