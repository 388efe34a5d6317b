// Frame-rate meter, overlay texts and panel geometry.
#include "annotation/render/view_overlay.h"

#include <cmath>
#include <cstdio>

namespace vantle::annotation {
namespace {

constexpr double kPanelRadius = 6.0;

void rounded_rectangle(cairo_t* canvas, double left, double top, double right, double bottom, double radius) {
  cairo_new_sub_path(canvas);
  cairo_arc(canvas, right - radius, top + radius, radius, -M_PI / 2, 0);
  cairo_arc(canvas, right - radius, bottom - radius, radius, 0, M_PI / 2);
  cairo_arc(canvas, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
  cairo_arc(canvas, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(canvas);
}

void fill_panel(cairo_t* canvas, double left, double top, double right, double bottom) {
  rounded_rectangle(canvas, left, top, right, bottom, kPanelRadius);
  cairo_set_source_rgba(canvas, 0, 0, 0, 180 / 255.0);
  cairo_fill(canvas);
}

}  // namespace

void FrameRateMeter::add_frame(double time) {
  const uint64_t k = counter_;
  const int slot = static_cast<int>(k % kSlots);
  times_[static_cast<size_t>(slot)] = time;
  counter_ = k + 1;
  const int n = static_cast<int>(std::min<uint64_t>(k + 1, kSlots));
  const double oldest = times_[static_cast<size_t>((slot - n + kSlots + 1) % kSlots)];
  mean_interval_ = (n >= 2 && time > oldest) ? (time - oldest) / (n - 1) : 0.0;
}

std::string overlay_rate_text(double mean_interval) {
  const double rate = mean_interval > 0 ? 1.0 / mean_interval : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "FPS: %5.1f   %5.2f ms", rate, mean_interval * 1000.0);
  return text;
}

std::string overlay_timing_text(double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f ms", milliseconds);
  return text;
}

std::array<std::pair<const char*, std::string>, 5> overlay_timing_rows(const OverlayTimings& timings) {
  const double total = timings.list + timings.grab + timings.copy + timings.crop;
  return {{{"list", overlay_timing_text(timings.list)},
           {"grab", overlay_timing_text(timings.grab)},
           {"copy", overlay_timing_text(timings.copy)},
           {"crop", overlay_timing_text(timings.crop)},
           {"total", overlay_timing_text(total)}}};
}

void draw_overlay_panels(cairo_t* canvas, float width, bool timings_shown) {
  cairo_save(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  fill_panel(canvas, width - 220, 34, width - 20, 64);
  if (timings_shown) {
    fill_panel(canvas, width - 220, 68, width - 20, 162);
    constexpr double kTotalBaseline = 86 + 17 * 4;
    cairo_move_to(canvas, width - 210, kTotalBaseline - 13);
    cairo_line_to(canvas, width - 30, kTotalBaseline - 13);
    cairo_set_source_rgba(canvas, 1, 1, 1, 90 / 255.0);
    cairo_set_line_width(canvas, 1.0);
    cairo_stroke(canvas);
  }
  cairo_restore(canvas);
}

}  // namespace vantle::annotation
