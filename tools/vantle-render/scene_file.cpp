// Scene files for the tool. The interface says only whether a text is a valid scene, so the reason given
// is the file's, not the failing key's.
#include "scene_file.h"

#include <fstream>
#include <sstream>

namespace vantle::tools {

Document load_scene_document(const std::string& path, float width, float height, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) {
    error = "cannot read " + path;
    return nullptr;
  }
  Document doc(vantle_doc_create(width, height));
  if (!doc) {
    error = "cannot create a document";
    return nullptr;
  }
  // A NUL inside the file would cut the text short; such a file is no scene either.
  const std::string text = bytes.str();
  if (text.find('\0') != std::string::npos || !vantle_doc_load_scene_json(doc.get(), text.c_str())) {
    error = path + " is not a valid scene";
    return nullptr;
  }
  return doc;
}

}  // namespace vantle::tools
