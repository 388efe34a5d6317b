// Gives memory the process has freed back to the system. A tray program that showed a large capture keeps the
// freed pages in the allocator's heaps otherwise (those of the encoding threads included), and sits in the tray
// all day at the size of its largest capture.
#pragma once

namespace vantle::platform {

class HeapTrimmer {
public:
    virtual ~HeapTrimmer() = default;
    // Returns the free pages of every heap to the system; what is still in use stays where it is.
    virtual void trim() = 0;
};

}
