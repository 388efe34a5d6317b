// The test double of the heap trimmer: counts the trims asked for.
#pragma once

#include "platform/HeapTrimmer.h"

namespace vantle::platform {

class CountingHeapTrimmer final : public HeapTrimmer {
public:
    void trim() override { ++trims; }

    int trimCount() const { return trims; }

private:
    int trims = 0;
};

}
