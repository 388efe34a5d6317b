// The tiled dashed line: where a tile can stand in for the stroke, and the tile laid along the line; the rest,
// and every line a tile cannot stand in for, is one plain Cairo stroke.
#include "annotation/render/dashed_line.h"

#include <cmath>
#include <optional>

#include "annotation/render/cairo_handles.h"
#include "annotation/render/canvas_color.h"

namespace vantle::annotation {
namespace {

// Most dash periods a tile may hold to span a whole number of pixels.
constexpr int kMostTilePeriods = 8;
// How far the tiles' dashes may drift from the stroke's over the whole line, in device pixels: well below the
// rasteriser's 1/256 pixel.
constexpr double kMostDrift = 1.0 / 1024.0;
// Lines with fewer whole tiles than this are stroked plainly: a tile costs a stroke of its own.
constexpr int64_t kFewestTiles = 3;
// Device coordinates the tiling works with, far inside what Cairo's fixed point holds.
constexpr double kMostCoordinate = 1 << 22;

struct UserPoint {
  double x = 0;
  double y = 0;
};

void stroke_plain(cairo_t* cr, UserPoint from, UserPoint to, uint32_t argb, double width, double on, double off) {
  const double dashes[] = {on, off};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x, to.y);
  set_source_argb(cr, argb);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// A line along one device axis, in device pixels: where it starts and ends along the axis and where it lies
// across it, with the user-space values it came from.
struct AxisLine {
  bool vertical = false;
  double scale = 1;       // device pixels per user unit, the same both ways
  double start = 0;       // user space, along the axis
  double end = 0;
  double across = 0;      // user space
  double device_start = 0;
  double device_across = 0;
};

std::optional<AxisLine> axis_line(cairo_t* cr, Point from, Point to) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || m.xx != m.yy) return std::nullopt;
  AxisLine line;
  if (from.y == to.y && to.x > from.x) {
    line = {false, m.xx, from.x, to.x, from.y, from.x * m.xx + m.x0, from.y * m.yy + m.y0};
  } else if (from.x == to.x && to.y > from.y) {
    line = {true, m.yy, from.y, to.y, from.x, from.y * m.yy + m.y0, from.x * m.xx + m.x0};
  } else {
    return std::nullopt;
  }
  const double device_end = line.device_start + (line.end - line.start) * line.scale;
  const bool representable = std::abs(line.device_start) < kMostCoordinate && std::abs(device_end) < kMostCoordinate &&
                             std::abs(line.device_across) < kMostCoordinate;
  if (!representable) return std::nullopt;
  return line;
}

// How the tiles lie: the tile's top-left in device pixels, its length along the line and thickness across it,
// the dash periods it holds and how many tiles are laid end to end from the line's start.
struct Tiling {
  int64_t along = 0;
  int64_t across = 0;
  int64_t length = 0;
  int64_t thickness = 0;
  int periods = 0;
  int64_t tiles = 0;
};

std::optional<Tiling> tiling(const AxisLine& line, double width, double on, double off) {
  if (!(width > 0) || !(on > 0) || !(off > 0)) return std::nullopt;
  const double period = on + off;
  const double device_period = period * line.scale;
  const double radius = 0.5 * width * line.scale;
  // Whole dashes: those that end before the line does; the dash cut by the line's end is left to the stroke.
  const double whole_dashes = std::floor((line.end - line.start - on) / period) + 1;
  if (!(whole_dashes >= 1)) return std::nullopt;
  for (int periods = 1; periods <= kMostTilePeriods; ++periods) {
    const double span = periods * device_period;
    const double length = std::round(span);
    const double tiles = std::floor(whole_dashes / periods);
    if (length < 1 || tiles < kFewestTiles || std::abs(span - length) * tiles > kMostDrift) continue;
    Tiling plan;
    // The tile starts at the pixel holding the first cap's outer edge. Every dash of a tile, caps included,
    // must end inside it, so that tiles laid end to end never cut a dash; a cap's polygon lies within its circle.
    plan.along = static_cast<int64_t>(std::floor(line.device_start - radius));
    plan.length = static_cast<int64_t>(length);
    const double last_dash_end = line.device_start + (periods - 1) * device_period + on * line.scale + radius;
    if (last_dash_end > static_cast<double>(plan.along + plan.length)) return std::nullopt;
    plan.across = static_cast<int64_t>(std::floor(line.device_across - radius)) - 1;
    plan.thickness = static_cast<int64_t>(std::ceil(line.device_across + radius)) + 1 - plan.across;
    plan.periods = periods;
    plan.tiles = static_cast<int64_t>(tiles);
    return plan;
  }
  return std::nullopt;
}

UserPoint user_point(const AxisLine& line, double along) {
  return line.vertical ? UserPoint{line.across, along} : UserPoint{along, line.across};
}

// The tile: the first dashes of the line stroked onto a transparent surface whose pixels are the device's
// pixels moved by the tile's top-left.
CairoSurface stroke_tile(cairo_t* cr, const AxisLine& line, const Tiling& plan, uint32_t argb, double width,
                         double on, double off) {
  const int64_t columns = line.vertical ? plan.thickness : plan.length;
  const int64_t rows = line.vertical ? plan.length : plan.thickness;
  CairoSurface tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(columns), static_cast<int>(rows)));
  if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS) return tile;
  CairoContext tile_cr(cairo_create(tile.get()));
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  m.x0 -= static_cast<double>(line.vertical ? plan.across : plan.along);
  m.y0 -= static_cast<double>(line.vertical ? plan.along : plan.across);
  cairo_set_matrix(tile_cr.get(), &m);
  cairo_set_antialias(tile_cr.get(), cairo_get_antialias(cr));
  cairo_set_tolerance(tile_cr.get(), cairo_get_tolerance(cr));
  // The tile's line ends in the middle of the gap after its last dash, so it holds those dashes and no more.
  const double tile_end = line.start + (plan.periods - 1) * (on + off) + on + 0.5 * off;
  stroke_plain(tile_cr.get(), user_point(line, line.start), user_point(line, tile_end), argb, width, on, off);
  cairo_surface_flush(tile.get());
  return tile;
}

bool lay_tiles(cairo_t* cr, const AxisLine& line, const Tiling& plan, cairo_surface_t* tile) {
  if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) return false;
  const double x = static_cast<double>(line.vertical ? plan.across : plan.along);
  const double y = static_cast<double>(line.vertical ? plan.along : plan.across);
  const double run = static_cast<double>(plan.length * plan.tiles);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_set_source_surface(cr, tile, x, y);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  if (line.vertical) {
    cairo_rectangle(cr, x, y, static_cast<double>(plan.thickness), run);
  } else {
    cairo_rectangle(cr, x, y, run, static_cast<double>(plan.thickness));
  }
  cairo_fill(cr);
  cairo_restore(cr);
  return true;
}

std::optional<Tiling> plan_for(cairo_t* cr, Point from, Point to, double width, double on, double off,
                               std::optional<AxisLine>& line) {
  line = axis_line(cr, from, to);
  return line ? tiling(*line, width, on, off) : std::nullopt;
}

}  // namespace

int64_t dashed_line_tiles(cairo_t* cr, Point from, Point to, double width, double on, double off) {
  std::optional<AxisLine> line;
  const std::optional<Tiling> plan = plan_for(cr, from, to, width, on, off, line);
  return plan ? plan->tiles : 0;
}

void stroke_dashed_line(cairo_t* cr, Point from, Point to, uint32_t argb, double width, double on, double off) {
  std::optional<AxisLine> line;
  const std::optional<Tiling> plan = plan_for(cr, from, to, width, on, off, line);
  const UserPoint start{from.x, from.y}, end{to.x, to.y};
  if (!plan) {
    stroke_plain(cr, start, end, argb, width, on, off);
    return;
  }
  const CairoSurface tile = stroke_tile(cr, *line, *plan, argb, width, on, off);
  if (!lay_tiles(cr, *line, *plan, tile.get())) {
    stroke_plain(cr, start, end, argb, width, on, off);
    return;
  }
  // The rest of the line starts a whole number of periods in, where the pattern starts afresh.
  const double rest = line->start + static_cast<double>(plan->tiles * plan->periods) * (on + off);
  // A line ending right where a period ends gets the dot of a dash of no length there, as the stroke draws it.
  if (rest <= line->end) {
    stroke_plain(cr, user_point(*line, rest), end, argb, width, on, off);
  } else {
    const double dashes[] = {on, off};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_new_path(cr);
  }
}

}  // namespace vantle::annotation
