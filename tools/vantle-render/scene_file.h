// Reading a scene file for the tool: the file's bytes, then the engine's scene JSON reader.
#pragma once

#include <optional>
#include <string>

#include "annotation/document/snapshot.h"

namespace vantle::tools {

// The snapshot the file describes; nothing, with a one-line reason in error, when the file cannot
// be read or is not a valid scene.
std::optional<annotation::Snapshot> read_scene_file(const std::string& path, std::string& error);

}  // namespace vantle::tools
