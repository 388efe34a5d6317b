// Frame-rate meter, overlay texts and panel geometry.
#include "annotation/render/view_overlay.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "annotation/render/font_manager.h"
#include "annotation/render/text_blob.h"
#include "annotation/render/text_shaper.h"
#include "annotation/text/utf16.h"

namespace vantle::annotation {
namespace {

// Panel sizes and positions are in canvas units and do not follow the zoom.
constexpr double kPanelRadius = 6.0;
constexpr float kRateTextSize = 14.0f;
constexpr float kTimingTextSize = 12.0f;

void rounded_rectangle(cairo_t* canvas, double left, double top, double right, double bottom, double radius) {
  // Starts a fresh subpath so that the first arc is not joined to an earlier current point. Each
  // further arc is linked to the previous one by a straight line, which forms the sides.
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

// Looked up for every text, falling back to the plain family when the first is not found.
const char* overlay_family() {
  return shared_font_manager().find_face("Helvetica Neue") != nullptr ? "Helvetica Neue" : "Helvetica";
}

std::optional<TextBlob> overlay_text(const std::string& text, float size) {
  const std::u16string units = utf8_to_utf16(text);
  return make_text_blob(shape_text(units.data(), units.size(), overlay_family(), size), size);
}

void draw_text(cairo_t* canvas, const std::string& text, float size, double x, double baseline) {
  if (const std::optional<TextBlob> blob = overlay_text(text, size)) fill_text_blob(canvas, *blob, x, baseline);
}

// Where the text's ink ends, measured from its pen origin. The padded values start with spaces, so
// this, not the ink's width, is what lines their right edges up.
double ink_right(cairo_t* canvas, const TextBlob& blob) {
  // The path is cleared before measuring so that the extents cover this text alone, and again
  // afterwards so that the next fill does not paint it.
  cairo_new_path(canvas);
  append_text_blob_path(canvas, blob, 0, 0);
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_path_extents(canvas, &left, &top, &right, &bottom);
  cairo_new_path(canvas);
  return right;
}

void draw_timing_rows(cairo_t* canvas, float width, const OverlayTimings& timings) {
  const auto rows = overlay_timing_rows(timings);
  for (size_t row = 0; row < rows.size(); ++row) {
    // Five rows give baselines 86, 103, 120, 137 and 154, which fit the panel from 68 to 162 that
    // draw_overlay fills.
    const double baseline = 86.0 + 17.0 * static_cast<double>(row);
    // The last row is the total; its separator lies 13 above the baseline, at 141, just under the
    // fourth row.
    if (row == rows.size() - 1) {
      cairo_move_to(canvas, width - 210, baseline - 13);
      cairo_line_to(canvas, width - 30, baseline - 13);
      cairo_set_source_rgba(canvas, 1, 1, 1, 90 / 255.0);
      cairo_set_line_width(canvas, 1.0);
      cairo_stroke(canvas);
    }
    // Set again for each row because the separator leaves its translucent white as the source.
    cairo_set_source_rgb(canvas, 1, 1, 1);
    draw_text(canvas, rows[row].first, kTimingTextSize, width - 210, baseline);
    if (const std::optional<TextBlob> value = overlay_text(rows[row].second, kTimingTextSize))
      fill_text_blob(canvas, *value, width - 30 - ink_right(canvas, *value), baseline);
  }
}

}  // namespace

// Keeps the latest frame times in a ring indexed by the frame counter. The mean needs only the
// oldest and the newest time, since the intervals between them add up to their difference.
void FrameRateMeter::add_frame(double time) {
  const uint64_t k = counter_;
  const int slot = static_cast<int>(k % kSlots);
  times_[static_cast<size_t>(slot)] = time;
  counter_ = k + 1;
  const int n = static_cast<int>(std::min<uint64_t>(k + 1, kSlots));
  // Adding kSlots keeps the index from going negative. On the third frame, slot 2 and n 3 lead
  // back to slot 0; once the ring is full this is the slot that is overwritten next.
  const double oldest = times_[static_cast<size_t>((slot - n + kSlots + 1) % kSlots)];
  // Three times span two intervals, hence n − 1. A first frame or a clock that has not advanced
  // gives 0, which overlay_rate_text shows as a rate of 0.
  mean_interval_ = (n >= 2 && time > oldest) ? (time - oldest) / (n - 1) : 0.0;
}

std::string overlay_rate_text(double mean_interval) {
  const double rate = mean_interval > 0 ? 1.0 / mean_interval : 0.0;
  char text[64];
  // Fixed field widths keep the text steady as values change: an interval of 1/60 s reads 60.0 and
  // 16.67 ms.
  std::snprintf(text, sizeof text, "FPS: %5.1f   %5.2f ms", rate, mean_interval * 1000.0);
  return text;
}

std::string overlay_timing_text(double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f ms", milliseconds);
  return text;
}

// The total has to stay last, because draw_timing_rows puts the separator above the final row.
std::array<std::pair<const char*, std::string>, 5> overlay_timing_rows(const OverlayTimings& timings) {
  const double total = timings.list + timings.grab + timings.copy + timings.crop;
  return {{{"list", overlay_timing_text(timings.list)},
           {"grab", overlay_timing_text(timings.grab)},
           {"copy", overlay_timing_text(timings.copy)},
           {"crop", overlay_timing_text(timings.crop)},
           {"total", overlay_timing_text(total)}}};
}

// Panels are 200 wide and end 20 short of the right edge, with text inset by 10. Null timings
// leave out the lower panel and draw the rate alone.
void draw_overlay(cairo_t* canvas, float width, double mean_interval, const OverlayTimings* timings) {
  cairo_save(canvas);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  fill_panel(canvas, width - 220, 34, width - 20, 64);
  cairo_set_source_rgb(canvas, 1, 1, 1);
  draw_text(canvas, overlay_rate_text(mean_interval), kRateTextSize, width - 210, 54);
  if (timings != nullptr) {
    fill_panel(canvas, width - 220, 68, width - 20, 162);
    draw_timing_rows(canvas, width, *timings);
  }
  cairo_restore(canvas);
}

}  // namespace vantle::annotation
