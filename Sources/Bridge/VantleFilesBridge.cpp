// The engine's write failures in the interface's terms, and the clean-up of abandoned temporary files.
#include "Sources/Bridge/VantleFiles.h"

#include "Sources/Bridge/VantleBoundary.h"
#include "annotation/store/atomic_write.h"

extern "C" size_t vantle_remove_abandoned_temporaries(const char* folder) {
  if (!folder || folder[0] == '\0') return 0;
  return vantle::bridge::guarded(size_t{0}, [&] { return vantle::annotation::remove_abandoned_temporaries(folder); });
}
