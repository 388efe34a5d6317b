// Scene files for the tool: the file's text loaded into a new document through the engine's interface.
#pragma once

#include <memory>
#include <string>

#include "Sources/Bridge/VantleAnnotationBridge.h"

namespace vantle::tools {

struct DocumentDeleter {
  void operator()(VantleDocHandle* doc) const { vantle_doc_destroy(doc); }
};
using Document = std::unique_ptr<VantleDocHandle, DocumentDeleter>;

// A document of the image size holding the file's scene; null, with a one-line reason in error, when the
// file cannot be read or is not a valid scene.
Document load_scene_document(const std::string& path, float width, float height, std::string& error);

}  // namespace vantle::tools
