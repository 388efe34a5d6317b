// The process-wide redaction cache and the fit-check switch.
#include "annotation/render/redaction_cache.h"

namespace vantle::annotation {

bool g_redaction_fit_check = false;

RedactionCache& redaction_cache() {
  static RedactionCache cache;
  return cache;
}

}  // namespace vantle::annotation
