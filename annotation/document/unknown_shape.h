// A shape of a kind this engine does not know, as a newer version may write one into a stored scene. Nothing
// here can show or change it, but a scene written back keeps it where it stood, so the user's work survives.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vantle::annotation {

struct UnknownShape {
  size_t position = 0;  // its place in the list of shapes read
  std::string json;     // its object as read, compact

  friend bool operator==(const UnknownShape&, const UnknownShape&) = default;
};

// The unknown shapes of one scene, in ascending position, or null for none. They never change once read, so
// the snapshots of a history share them and an undo step copies none of their text.
using UnknownShapes = std::shared_ptr<const std::vector<UnknownShape>>;

}  // namespace vantle::annotation
