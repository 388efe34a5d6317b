// Buffers handed out by the interface come from the C allocator, so callers in any language release them
// through this one function.
#include "Sources/Bridge/VantleAnnotationBridge.h"

#include <cstdlib>

extern "C" void vantle_free(void *pointer) { std::free(pointer); }
