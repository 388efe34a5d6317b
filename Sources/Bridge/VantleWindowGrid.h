/* The window picker's grid arithmetic: how many columns a grid of n tiles has, and which tile a move one row
 * up or down reaches when the last row is centred. No state; callable on any thread. */
#ifndef VANTLE_WINDOW_GRID_H
#define VANTLE_WINDOW_GRID_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The smallest c with c * c >= n; 1 when n < 2. */
int32_t vantle_grid_columns(int32_t n);

/* The tile reached from index by one row up (direction < 0) or down (direction > 0) in a grid of n tiles and
 * the given columns: the nearest by centred column, the leftmost on a tie; -1 when there is none. */
int32_t vantle_grid_step_vertical(int32_t index, int32_t n, int32_t columns, int32_t direction);

#ifdef __cplusplus
}
#endif

#endif
