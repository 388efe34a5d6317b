#include "platform/GlibcHeapTrimmer.h"

#include <malloc.h>

namespace vantle::platform {

void GlibcHeapTrimmer::trim()
{
    // No padding is kept: the next capture's buffers are large enough to be mapped afresh anyway.
    malloc_trim(0);
}

}
