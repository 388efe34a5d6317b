// The process-wide redaction cache, swept by the scene renderer right after the redactions of each
// frame, and the fit-check switch.
#include "annotation/render/redaction_cache.h"

namespace vantle::annotation {

bool g_redaction_fit_check = false;

RedactionCache& redaction_cache() {
  static RedactionCache cache(SweepStep::kAfterRedactions);
  return cache;
}

}  // namespace vantle::annotation
