// The scene JSON as this tool reads and writes it: a small reader and writer of its own, kept to
// the tool until the engine's scene JSON lands, after which the tool moves onto that one.
#pragma once

#include <optional>
#include <string>

#include "annotation/document/snapshot.h"

namespace vantle::tools {

// Nothing when the text is not a valid scene; the reason goes to error.
std::optional<annotation::Snapshot> read_scene(const std::string& text, std::string& error);

std::string write_scene(const annotation::Snapshot& snapshot);

// The file's bytes; nothing, with the reason in error, when it cannot be read.
std::optional<std::string> read_file(const std::string& path, std::string& error);

}  // namespace vantle::tools
