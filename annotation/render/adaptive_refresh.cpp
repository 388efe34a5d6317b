// Both adaptive caches answer for their own entries.
#include "annotation/render/adaptive_refresh.h"

#include "annotation/render/shape_shadows.h"
#include "annotation/render/text_outline_cache.h"

namespace vantle::annotation {

bool adaptive_refresh_pending() { return text_outlines_pending() || shape_shadows_pending(); }

}  // namespace vantle::annotation
