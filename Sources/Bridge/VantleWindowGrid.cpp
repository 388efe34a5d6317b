// The window picker's grid functions over the engine's grid arithmetic, which cannot throw.
#include "Sources/Bridge/VantleWindowGrid.h"

#include "annotation/store/window_grid.h"

extern "C" int32_t vantle_grid_columns(int32_t n) { return vantle::annotation::grid_columns(n); }

extern "C" int32_t vantle_grid_step_vertical(int32_t index, int32_t n, int32_t columns, int32_t direction) {
  return vantle::annotation::grid_step_vertical(index, n, columns, direction);
}
