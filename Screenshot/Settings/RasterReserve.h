// Raster memory mapped in on another thread ahead of a picture whose size is known only later (the crop of a
// frozen screen, known at the mouse release): the picture then waits for no first touch of its memory, which on
// a virtual machine costs several times the copy that fills it.
#pragma once

#include <QImage>
#include <cstddef>
#include <memory>

class RasterReserve {
public:
    RasterReserve() = default;
    // As drop.
    ~RasterReserve();
    RasterReserve(const RasterReserve &) = delete;
    RasterReserve &operator=(const RasterReserve &) = delete;

    // Starts mapping in memory for pictures of up to the bytes, in place of any reserve not taken.
    void prepare(size_t bytes);
    // A picture of the size as rasterImage makes it, over the reserved memory with what it does not need given
    // back; null, with the reserve kept, when none is prepared, its mapping has not finished (the caller does not
    // wait: other memory may be at hand), or the picture is too large for it or small enough (under 2 MiB) for
    // the heap to be as quick.
    QImage take(int width, int height);
    // Ends the reserve without using it: its memory, now or once mapped in, is kept for the next large picture
    // as a picture's memory is when the picture goes (see rasterImage).
    void drop();
    bool isPrepared() const { return block != nullptr; }

private:
    struct Block;
    std::shared_ptr<Block> block;
};
