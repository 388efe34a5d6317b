// The real heap trimmer: glibc's malloc_trim, which walks every arena (the main heap and those of other threads)
// and gives back whole free pages, inside the heaps as well as at their tops. Made once by the program, it also
// sets how the allocator keeps large blocks (see the constructor).
#pragma once

#include "platform/HeapTrimmer.h"

#include <cstddef>

namespace vantle::platform {

class GlibcHeapTrimmer final : public HeapTrimmer {
public:
    // Blocks from this size up are mapped on their own and unmapped when freed: the pictures and frames of a
    // large screen (a 4K picture is 31.6 MiB). Smaller ones come from the heap, where reusing memory already
    // touched saves the page faults of fresh memory; the trim after an editor closes gives back what they free.
    static constexpr std::size_t ownMappingBytes = 16 * 1024 * 1024;

    // Fixes the allocator's mapping threshold at ownMappingBytes for the whole process. Left to itself glibc
    // raises the threshold to the size of each mapped block freed, up to 32 MiB, and a 4K screen's picture is
    // then carved from the heap, whose top is kept up to twice that size: every capture, overlay copy and canvas
    // frame freed would stay with the process.
    GlibcHeapTrimmer();
    void trim() override;
};

}
