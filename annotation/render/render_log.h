// The renderer's one way of saying that something could not be drawn: a line on standard error, since
// a failed piece of a drawing is left out rather than failing the rest of it.
#pragma once

#include <cairo.h>

namespace vantle::annotation {

// Logs that `what` was left out of a drawing because cairo reported the status.
void log_render_failure(const char* what, cairo_status_t status);

}  // namespace vantle::annotation
