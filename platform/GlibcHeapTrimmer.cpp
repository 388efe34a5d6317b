#include "platform/GlibcHeapTrimmer.h"

#include <malloc.h>

namespace vantle::platform {

GlibcHeapTrimmer::GlibcHeapTrimmer()
{
    // Setting the threshold also stops glibc from moving it (and the trim threshold with it) later on.
    mallopt(M_MMAP_THRESHOLD, int(ownMappingBytes));
}

void GlibcHeapTrimmer::trim()
{
    // No padding is kept: the next capture's buffers are large enough to be mapped afresh anyway.
    malloc_trim(0);
}

}
