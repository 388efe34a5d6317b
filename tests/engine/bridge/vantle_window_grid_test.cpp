// The window picker's grid: column counts, centred positions of the last row, and moving one row up or down.
#include "Sources/Bridge/VantleWindowGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "annotation/store/window_grid.h"

namespace vantle::annotation {
namespace {

TEST(WindowGridTest, ColumnsAreTheSmallestSquareThatHoldsEveryTile) {
  const struct {
    int32_t tiles;
    int32_t columns;
  } cases[] = {
      {-7, 1}, {0, 1}, {1, 1},  // fewer than two tiles: one column
      {2, 2},  {4, 2},          // up to an exact square
      {5, 3},  {9, 3},  {10, 4},
      {17, 5},                  // one past a square
      {INT32_MAX, 46341},       // no overflow at the top of the range
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.tiles);
    EXPECT_EQ(vantle_grid_columns(row.tiles), row.columns);
  }
}

TEST(WindowGridTest, ColumnsHoldTheTilesForEveryCountUpToTenThousand) {
  for (int32_t tiles = 2; tiles <= 10000; ++tiles) {
    const int32_t columns = grid_columns(tiles);
    ASSERT_GE(columns * columns, tiles) << tiles;
    ASSERT_LT((columns - 1) * (columns - 1), tiles) << tiles;
  }
}

TEST(WindowGridTest, Rows) {
  const struct {
    int32_t tiles;
    int32_t columns;
    int32_t rows;
  } cases[] = {
      {5, 3, 2}, {6, 3, 2}, {7, 3, 3}, {1, 1, 1},
      {0, 3, 0}, {-2, 3, 0}, {4, 0, 0}, {4, -1, 0},  // nothing to lay out
      {INT32_MAX, 1, INT32_MAX},                     // no overflow
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << row.tiles << " tiles in " << row.columns << " columns");
    EXPECT_EQ(grid_rows(row.tiles, row.columns), row.rows);
  }
}

TEST(WindowGridTest, TheLastRowIsCentred) {
  const struct {
    int32_t index;
    int32_t tiles;
    int32_t columns;
    int32_t row;
    double column;
  } cases[] = {
      {1, 5, 3, 0, 1.0},  // a full row is not shifted
      {3, 5, 3, 1, 0.5},  // two tiles under three columns: half a slot in
      {4, 5, 3, 1, 1.5},
      {6, 7, 3, 2, 1.0},  // one tile under three columns: the middle
      {5, 6, 3, 1, 2.0},  // a full last row is not shifted
      {2, 0, 3, 0, 2.0},  // no tiles: no row is the last
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << "tile " << row.index << " of " << row.tiles);
    const GridCellPosition position = grid_cell_position(row.index, row.tiles, row.columns);
    EXPECT_EQ(position.row, row.row);
    EXPECT_DOUBLE_EQ(position.column, row.column);
  }
}

TEST(WindowGridTest, StepVertical) {
  const struct {
    const char* what;
    int32_t index, tiles, columns, direction, expected;
  } cases[] = {
      {"down from column 1 onto 0.5 and 1.5: the leftmost of the tie", 1, 5, 3, 1, 3},
      {"down from column 2: the nearer tile", 2, 5, 3, 1, 4},
      {"down from column 0", 0, 5, 3, 1, 3},
      {"up from column 0.5: tiles 0 and 1 tie, the leftmost wins", 3, 5, 3, -1, 0},
      {"up from column 1.5: tiles 1 and 2 tie, the leftmost wins", 4, 5, 3, -1, 1},
      {"down onto a lone centred tile from the left", 3, 7, 3, 1, 6},
      {"down onto a lone centred tile from the middle", 4, 7, 3, 1, 6},
      {"down onto a lone centred tile from the right", 5, 7, 3, 1, 6},
      {"up from a lone centred tile", 6, 7, 3, -1, 4},
      {"down in a full grid keeps the column", 2, 9, 3, 1, 5},
      {"any negative direction is up", 4, 9, 3, -7, 1},
      {"any positive direction is down", 4, 9, 3, 7, 7},
      {"up from the first row", 1, 5, 3, -1, -1},
      {"down from the last row", 3, 5, 3, 1, -1},
      {"direction 0", 1, 5, 3, 0, -1},
      {"an index equal to the tile count", 5, 5, 3, 1, -1},
      {"a negative index", -1, 5, 3, 1, -1},
      {"no tiles", 0, 0, 3, 1, -1},
      {"no columns", 0, 5, 0, 1, -1},
      {"one column", 0, 3, 1, 1, 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(vantle_grid_step_vertical(row.index, row.tiles, row.columns, row.direction), row.expected);
  }
}

TEST(WindowGridTest, StepVerticalNearTheTopOfTheRangeDoesNotOverflow) {
  const int32_t tiles = INT32_MAX;
  const int32_t columns = vantle_grid_columns(tiles);
  const int32_t last = tiles - 1;
  const int32_t above = vantle_grid_step_vertical(last, tiles, columns, -1);
  ASSERT_GE(above, 0);
  EXPECT_EQ(above / columns, last / columns - 1);
  EXPECT_EQ(vantle_grid_step_vertical(last, tiles, columns, 1), -1);
}

}  // namespace
}  // namespace vantle::annotation
