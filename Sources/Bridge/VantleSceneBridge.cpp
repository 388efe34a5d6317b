// Scene JSON in and out of a document: the current snapshot as text, and text read back as one undo step.
// Shapes of kinds this engine does not know belong to the snapshot they were loaded into, so they go out again
// with every scene of that version and undo and redo carry them.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Sources/Bridge/VantleBoundary.h"
#include "Sources/Bridge/VantleDocument.h"
#include "Sources/Bridge/VantleExpect.h"
#include "annotation/document/scene_json.h"

using namespace vantle::annotation;
using vantle::bridge::guarded;

extern "C" char* vantle_doc_get_scene_json(VantleDoc doc) {
  VANTLE_EXPECT(doc);
  return guarded<char*>(nullptr, [&]() -> char* {
    const std::string json = write_scene_json(doc->history.current());
    auto* copy = static_cast<char*>(std::malloc(json.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, json.c_str(), json.size() + 1);
    return copy;
  });
}

extern "C" bool vantle_doc_load_scene_json(VantleDoc doc, const char* json) {
  VANTLE_EXPECT(doc && json);
  ++doc->render_revision;
  return guarded(false, [&] {
    std::optional<Snapshot> scene = read_scene_json(json, std::strlen(json));
    if (!scene) return false;
    Snapshot& snapshot = doc->history.mutable_current();
    snapshot.shapes = std::move(scene->shapes);
    snapshot.next_id = scene->next_id;
    snapshot.crop = scene->crop;
    snapshot.has_crop = scene->has_crop;
    snapshot.unknown_shapes = std::move(scene->unknown_shapes);
    return true;
  });
}
