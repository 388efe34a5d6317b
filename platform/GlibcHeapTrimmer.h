// The real heap trimmer: glibc's malloc_trim, which walks every arena (the main heap and those of other threads)
// and gives back whole free pages, inside the heaps as well as at their tops.
#pragma once

#include "platform/HeapTrimmer.h"

namespace vantle::platform {

class GlibcHeapTrimmer final : public HeapTrimmer {
public:
    void trim() override;
};

}
