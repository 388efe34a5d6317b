// Scene files for the tool. The engine's reader says only whether a text is a valid scene, so the
// reason given is the file's, not the failing key's.
#include "scene_file.h"

#include <fstream>
#include <sstream>

#include "annotation/document/scene_json.h"

namespace vantle::tools {

std::optional<annotation::Snapshot> read_scene_file(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  const std::string text = bytes.str();
  std::optional<annotation::Snapshot> snapshot = annotation::read_scene_json(text.data(), text.size());
  if (!snapshot) error = path + " is not a valid scene";
  return snapshot;
}

}  // namespace vantle::tools
