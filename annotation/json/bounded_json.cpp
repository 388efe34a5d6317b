// The one depth-limited JSON parse every reader of the engine's stored formats goes through.
#include "annotation/json/bounded_json.h"

namespace vantle::annotation {

nlohmann::json parse_bounded_json(std::string_view text) {
  using nlohmann::json;
  bool too_deep = false;
  // The depth the parser reports for a container's start is the number of containers around it. Once the
  // limit is passed nothing more is kept, so the deep part is never built.
  const json::parser_callback_t watch_depth = [&too_deep](int depth, json::parse_event_t event, json&) {
    const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth) too_deep = true;
    return !too_deep;
  };
  json value = json::parse(text.begin(), text.end(), watch_depth, /*allow_exceptions=*/false,
                           /*ignore_comments=*/false);
  if (too_deep) return json(json::value_t::discarded);
  return value;
}

}  // namespace vantle::annotation
