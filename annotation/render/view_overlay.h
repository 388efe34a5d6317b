// The view's debug overlay: a frame-rate meter over the last 60 frames and the panels that show it
// and the capture timings in the top-right corner of the drawable.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <cairo.h>

#include "annotation/render/view_frame.h"

namespace vantle::annotation {

class FrameRateMeter {
 public:
  // Records a frame drawn at time (seconds); the mean interval then spans the frames still kept.
  void add_frame(double time);
  // Seconds between frames over the kept window; 0 with fewer than two frames or no time passed.
  double mean_interval() const { return mean_interval_; }
  uint64_t frame_count() const { return counter_; }

 private:
  static constexpr int kSlots = 60;
  std::array<double, kSlots> times_{};
  uint64_t counter_ = 0;
  double mean_interval_ = 0.0;
};

// "FPS: %5.1f   %5.2f ms" of the mean interval (frames a second, then milliseconds).
std::string overlay_rate_text(double mean_interval);

// "%6.1f ms" of one timing row.
std::string overlay_timing_text(double milliseconds);

// The labels and values of the five timing rows: list, grab, copy, crop and their total.
std::array<std::pair<const char*, std::string>, 5> overlay_timing_rows(const OverlayTimings& timings);

// Draws the overlay in the top-right corner of a drawable width wide, in drawable pixels: the
// frame-rate panel, and the capture-timing panel when timings are given.
void draw_overlay(cairo_t* canvas, float width, double mean_interval, const OverlayTimings* timings);

}  // namespace vantle::annotation
