// Render failures go to standard error, where the application's log collects them.
#include "annotation/render/render_log.h"

#include <cstdio>

namespace vantle::annotation {

void log_render_failure(const char* what, cairo_status_t status) {
  std::fprintf(stderr, "vantle render: %s left out: %s\n", what, cairo_status_to_string(status));
}

}  // namespace vantle::annotation
