/* Compiled as C: the interface headers must stay usable from a C compiler, not only from C++. */
#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleRecordStore.h"
#include "Sources/Bridge/VantleWindowGrid.h"

int vantle_c_header_check(void);

int vantle_c_header_check(void) {
  char candidate[64];
  VantleRecordStore store = vantle_store_open("software.vantleworks.screenshot", 0, 0);
  bool found = false;
  if (store != NULL) {
    found = vantle_store_get_recovery_candidate(store, candidate, (int32_t)sizeof candidate);
    vantle_free(vantle_store_list_records_json(store));
    vantle_store_close(store);
  }
  return vantle_grid_columns(5) + vantle_grid_step_vertical(1, 5, 3, 1) + (found ? 1 : 0);
}
