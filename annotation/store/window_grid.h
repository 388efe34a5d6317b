// The grid arithmetic of the window picker: the column count of a grid of n tiles, where each tile sits when
// the last row is centred, and which tile a move one row up or down reaches. Layout and arrow keys share it,
// so the keyboard selection always lands on the tile the eye expects. Pure functions, callable on any thread.
#pragma once

#include <cstdint>

namespace vantle::annotation {

struct GridCellPosition {
  int32_t row = 0;
  double column = 0;  // ends in .5 for the tiles of a last row with an odd number of empty slots
};

// The smallest c with c × c ≥ n; 1 for fewer than two tiles.
int32_t grid_columns(int32_t tile_count);
// 0 when either count is not above 0.
int32_t grid_rows(int32_t tile_count, int32_t columns);
GridCellPosition grid_cell_position(int32_t index, int32_t tile_count, int32_t columns);
// The tile one row up (direction < 0) or down (direction > 0) nearest to the centred column of tile index,
// the leftmost on equal distances; −1 when there is no such tile or an argument is out of range.
int32_t grid_step_vertical(int32_t index, int32_t tile_count, int32_t columns, int32_t direction);

}  // namespace vantle::annotation
