// Grid arithmetic of the window picker. Products are taken in 64 bits so that no argument can overflow them.
#include "annotation/store/window_grid.h"

#include <algorithm>
#include <cmath>

namespace vantle::annotation {

int32_t grid_columns(int32_t tile_count) {
  if (tile_count < 2) return 1;
  const int64_t n = tile_count;
  // The square root can round up past an exact square; stepping down removes that.
  auto columns = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  while ((columns - 1) * (columns - 1) >= n) --columns;
  return static_cast<int32_t>(columns);
}

int32_t grid_rows(int32_t tile_count, int32_t columns) {
  if (tile_count <= 0 || columns <= 0) return 0;
  return static_cast<int32_t>((static_cast<int64_t>(tile_count) + columns - 1) / columns);
}

GridCellPosition grid_cell_position(int32_t index, int32_t tile_count, int32_t columns) {
  if (columns <= 0) return {};
  const int32_t rows = grid_rows(tile_count, columns);
  const int32_t last_row = rows - 1;
  const int64_t empty_slots = static_cast<int64_t>(columns) * rows - tile_count;
  GridCellPosition position;
  position.row = index / columns;
  position.column = index % columns;
  if (rows > 0 && position.row == last_row) position.column += static_cast<double>(empty_slots) * 0.5;
  return position;
}

int32_t grid_step_vertical(int32_t index, int32_t tile_count, int32_t columns, int32_t direction) {
  if (index < 0 || tile_count <= 0 || columns <= 0 || index >= tile_count || direction == 0) return -1;
  const int32_t rows = grid_rows(tile_count, columns);
  const int32_t target_row = index / columns + (direction < 0 ? -1 : 1);
  if (target_row < 0 || target_row >= rows) return -1;

  const int32_t first = target_row * columns;
  const int32_t last = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(first) + columns, tile_count)) - 1;
  if (first == last) return first;

  const double source_column = grid_cell_position(index, tile_count, columns).column;
  int32_t best = first;
  double best_distance = std::abs(grid_cell_position(first, tile_count, columns).column - source_column);
  for (int32_t tile = first + 1; tile <= last; ++tile) {
    const double distance = std::abs(grid_cell_position(tile, tile_count, columns).column - source_column);
    if (distance < best_distance) {
      best = tile;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace vantle::annotation
